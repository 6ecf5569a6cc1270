/*
 * Synthesizes the background music in memory, with no audio file. Each part is a list of notes
 * timed in beats: bass, chords and arpeggio derive theirs from the shared roots in kRoots, while
 * melody and drums are written out. SynthesizeBackgroundTrack pairs each list with a voice, plays
 * them all into one mixer, then sets the level and takes the clip. The bar count is tied to the
 * written music, so changing it means changing kRoots and Melody as well.
 */
#include "game/sounds/BackgroundTrack.h"

#include <initializer_list>
#include <vector>

#include "platform/audio/SynthMixer.h"
#include "platform/audio/SynthSequencer.h"

using engine::SynthEnvelope;
using engine::SynthNote;
using engine::SynthResonantFilter;
using engine::SynthVoice;
using engine::SynthWaveform;

namespace {

constexpr int kRate = 44100;
constexpr int kBars = kBackgroundBars;
constexpr int kBeatsPerBar = 4;

// One written note: its start in beats from the beginning of the bar, counted from 0, its length
// in beats, and its MIDI number, where 60 is middle C.
struct Step {
    double beat;
    double beats;
    int midi;
};

// Appends one bar's notes, held slightly shorter than written so repeated notes stay distinct.
void AddBar(std::vector<SynthNote>& notes, int bar, std::initializer_list<Step> steps,
            float velocity = 1.0f) {
    for (const Step& step : steps) {
        // Turns a position within the bar into one within the whole tune: beat 1.5 of bar 2 is
        // beat 9.5, and a length of 0.5 is held for 0.45.
        notes.push_back({bar * kBeatsPerBar + step.beat, step.beats * 0.9, step.midi, velocity});
    }
}

// Root note of each bar: C Am F G | C Am F G | F G Am G.
constexpr int kRoots[kBars] = {36, 45, 41, 43, 36, 45, 41, 43, 41, 43, 45, 43};

// The three notes of the chord on a bass root, in inversions that stay close to middle C so the
// harmony moves in small steps. The default is G, root 43; a new root in kRoots needs its own case
// or it will sound as G.
std::vector<int> ChordOf(int root) {
    switch (root) {
        case 36:
            return {60, 64, 67};
        case 45:
            return {57, 60, 64};
        case 41:
            return {57, 60, 65};
        default:
            return {59, 62, 67};
    }
}

// Bars 0 to 2 return as bars 4 to 6, while bars 3 and 7 give the two phrases different endings and
// bars 8 to 11 form the closing section. The notes are not appended in time order; each one
// carries its own beat.
std::vector<SynthNote> Melody() {
    std::vector<SynthNote> m;
    for (int phrase = 0; phrase < 2; ++phrase) {
        const int b = phrase * 4;
        AddBar(m, b + 0,
               {{0, 0.5, 72}, {0.5, 0.5, 76}, {1, 1, 79}, {2, 0.5, 76}, {2.5, 0.5, 79}, {3, 1, 84}});
        AddBar(m, b + 1, {{0, 1.5, 81}, {1.5, 0.5, 79}, {2, 1, 76}, {3, 1, 72}});
        AddBar(m, b + 2,
               {{0, 0.5, 77}, {0.5, 0.5, 76}, {1, 0.5, 77}, {1.5, 0.5, 81}, {2, 1, 84}, {3, 1, 81}});
    }
    AddBar(m, 3, {{0, 1.5, 79}, {1.5, 0.5, 77}, {2, 1, 74}, {3, 1, 71}});
    AddBar(m, 7,
           {{0, 0.5, 79},
            {0.5, 0.5, 81},
            {1, 0.5, 79},
            {1.5, 0.5, 77},
            {2, 0.5, 74},
            {2.5, 0.5, 76},
            {3, 1, 74}});
    AddBar(m, 8, {{0, 1, 81}, {1, 1, 84}, {2, 0.5, 81}, {2.5, 0.5, 79}, {3, 1, 77}});
    AddBar(m, 9, {{0, 1, 79}, {1, 1, 83}, {2, 1.5, 86}, {3.5, 0.5, 83}});
    AddBar(m, 10, {{0, 1, 84}, {1, 0.5, 81}, {1.5, 0.5, 79}, {2, 1, 76}, {3, 1, 81}});
    AddBar(m, 11, {{0, 1, 79}, {1, 0.5, 77}, {1.5, 0.5, 76}, {2, 1, 74}, {3, 0.5, 71}, {3.5, 0.5, 74}});
    return m;
}

// Steady eighth notes alternating between the root and its octave, with the fifth, 7 semitones up,
// on the last beat. That fifth belongs to the major and the minor chords alike, so one pattern
// serves every bar.
std::vector<SynthNote> Bass() {
    std::vector<SynthNote> notes;
    for (int bar = 0; bar < kBars; ++bar) {
        const int r = kRoots[bar];
        AddBar(notes, bar,
               {{0, 0.5, r},
                {0.5, 0.5, r + 12},
                {1, 0.5, r},
                {1.5, 0.5, r + 12},
                {2, 0.5, r},
                {2.5, 0.5, r + 12},
                {3, 0.5, r + 7},
                {3.5, 0.5, r + 12}});
    }
    return notes;
}

// Off-beat chord stabs, the bounce under the melody.
std::vector<SynthNote> Chords() {
    std::vector<SynthNote> notes;
    for (int bar = 0; bar < kBars; ++bar) {
        for (int note : ChordOf(kRoots[bar])) {
            AddBar(notes, bar, {{0.5, 0.25, note}, {1.5, 0.25, note}, {2.5, 0.25, note}, {3.5, 0.25, note}},
                   0.8f);
        }
    }
    return notes;
}

// A quiet sixteenth-note sparkle over the last four bars, to lift the turnaround.
std::vector<SynthNote> Arpeggio() {
    std::vector<SynthNote> notes;
    for (int bar = 8; bar < kBars; ++bar) {
        const std::vector<int> chord = ChordOf(kRoots[bar]);
        for (int i = 0; i < 16; ++i) {
            // Climbs the chord an octave up, then again another octave higher, and starts over
            // after six steps. On F, 57 60 65, this gives 69 72 77 81 84 89. Sixteen steps are not
            // a multiple of six, so each bar breaks off at the fourth note of the run, and the
            // next starts afresh on its own chord.
            const int note = chord[static_cast<std::size_t>(i % 3)] + 12 + (i % 6 >= 3 ? 12 : 0);
            // The first sixteenth of each beat is accented.
            AddBar(notes, bar, {{i * 0.25, 0.25, note}}, i % 4 == 0 ? 1.0f : 0.7f);
        }
    }
    return notes;
}

// The hits are kept in separate lists because each is played with its own voice and level.
struct Drums {
    std::vector<SynthNote> kick, snare, hat, openHat;
};

Drums DrumPattern() {
    Drums d;
    for (int bar = 0; bar < kBars; ++bar) {
        // True for bars 3, 7 and 11, the last of each group of four.
        const bool phraseEnd = bar % 4 == 3;
        AddBar(d.kick, bar, {{0, 0.5, 31}, {2, 0.5, 31}});
        if (bar % 2 == 1) {
            AddBar(d.kick, bar, {{2.5, 0.5, 31}}, 0.8f);
        }
        AddBar(d.snare, bar, {{1, 0.5, 60}, {3, 0.5, 60}});
        // Two quick, softer hits fill the end of the last bar and lead back to the start of the
        // loop.
        if (bar == kBars - 1) {
            AddBar(d.snare, bar, {{3.5, 0.25, 60}, {3.75, 0.25, 60}}, 0.7f);
        }
        for (int i = 0; i < 8; ++i) {
            // The open hat replaces the closed one on the last eighth, so the two do not sound
            // together.
            if (phraseEnd && i == 7) {
                AddBar(d.openHat, bar, {{3.5, 0.5, 60}});
            } else {
                // The off-beats are the louder ones, matching the chord stabs.
                AddBar(d.hat, bar, {{i * 0.5, 0.25, 60}}, i % 2 == 1 ? 1.0f : 0.6f);
            }
        }
    }
    return d;
}

SynthVoice Lead() {
    SynthVoice v;
    v.waveform = SynthWaveform::Square;
    v.duty = 0.25f;
    v.envelope = {0.006f, 0.12f, 0.65f, 0.09f, true};
    v.vibratoHz = 5.5f;
    v.vibratoCents = 10.0f;
    v.filterHz = 4200.0f;
    v.volume = 0.5f;
    return v;
}

SynthVoice BassVoice() {
    SynthVoice v;
    v.waveform = SynthWaveform::Square;
    v.envelope = {0.004f, 0.12f, 0.5f, 0.05f, true};
    v.filterHz = 900.0f;
    v.resonance = 1.3f;
    v.volume = 0.6f;
    return v;
}

SynthVoice ChordVoice() {
    SynthVoice v;
    v.waveform = SynthWaveform::Square;
    v.duty = 0.3f;
    v.detuneCents = 9.0f;
    v.envelope = SynthEnvelope::Percussive(0.004f, 0.16f);
    v.filterHz = 2600.0f;
    v.volume = 0.22f;
    return v;
}

SynthVoice ArpVoice() {
    SynthVoice v;
    v.waveform = SynthWaveform::Triangle;
    v.envelope = SynthEnvelope::Percussive(0.003f, 0.14f);
    v.volume = 0.22f;
    return v;
}

SynthVoice Kick() {
    SynthVoice v;
    v.waveform = SynthWaveform::Sine;
    v.slideFrom = 3.2f;
    v.slideTime = 0.05f;
    v.envelope = SynthEnvelope::Percussive(0.0015f, 0.28f);
    v.volume = 1.0f;
    return v;
}

// The noisy half of the snare; SnareBody supplies the short tone beneath it.
SynthVoice SnareNoise() {
    SynthVoice v;
    v.waveform = SynthWaveform::Noise;
    v.filterMode = SynthResonantFilter::Mode::BandPass;
    v.filterHz = 1900.0f;
    v.resonance = 0.8f;
    v.envelope = SynthEnvelope::Percussive(0.001f, 0.17f);
    v.volume = 1.0f;
    v.noiseSeed = 7;
    return v;
}

SynthVoice SnareBody() {
    SynthVoice v;
    v.waveform = SynthWaveform::Triangle;
    v.slideFrom = 1.5f;
    v.slideTime = 0.03f;
    v.envelope = SynthEnvelope::Percussive(0.001f, 0.08f);
    v.volume = 0.5f;
    return v;
}

// Closed and open hats share this recipe and differ only in `decay`: 0.035 for the closed one,
// 0.22 for the open one.
SynthVoice Hat(float decay) {
    SynthVoice v;
    v.waveform = SynthWaveform::Noise;
    v.filterMode = SynthResonantFilter::Mode::HighPass;
    v.filterHz = 7500.0f;
    v.resonance = 0.9f;
    v.envelope = SynthEnvelope::Percussive(0.0005f, decay);
    v.volume = 0.5f;
    v.noiseSeed = 11;
    return v;
}

}  // namespace

std::shared_ptr<const engine::AudioClip> SynthesizeBackgroundTrack() {
    const engine::SynthSequencer seq(kBackgroundBeatsPerMinute, kRate);
    // The clip is exactly as long as its bars, so the end meets the first beat when it loops.
    // Twelve bars are 48 beats; at 120 beats a minute, for example, that would be 24 seconds or
    // 1,058,400 frames.
    const long frames = seq.BeatToFrame(kBars * kBeatsPerBar);
    engine::SynthMixer mix(static_cast<int>(frames), 2, kRate, true);

    seq.Play(mix, Lead(), Melody(), 0.55f);
    seq.Play(mix, BassVoice(), Bass(), 0.6f);
    seq.Play(mix, ChordVoice(), Chords(), 0.6f, -0.35f);
    seq.Play(mix, ArpVoice(), Arpeggio(), 0.5f, 0.4f);

    const Drums drums = DrumPattern();
    seq.Play(mix, Kick(), drums.kick, 0.9f);
    // The snare's tone is a pitch: E3 under the noise.
    std::vector<SynthNote> snareBody = drums.snare;
    // Only the pitch is changed in the copy, so the tone and the noise strike at the same beats
    // with the same velocities.
    for (SynthNote& note : snareBody) {
        note.midi = 52;
    }
    seq.Play(mix, SnareNoise(), drums.snare, 0.35f);
    seq.Play(mix, SnareBody(), snareBody, 0.35f);
    seq.Play(mix, Hat(0.035f), drums.hat, 0.3f, 0.3f);
    seq.Play(mix, Hat(0.22f), drums.openHat, 0.25f, 0.3f);

    // Memoryless limiting keeps the loop seam continuous; the moderate level leaves room for effects.
    mix.SoftLimit(0.75f);
    // Comes after the limiter, which alters the peaks, so that the final level is the one set
    // here.
    mix.Normalize(0.55f);
    return mix.TakeClip("background");
}

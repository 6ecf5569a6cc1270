/*
 * Synthesises the nine short effects in code and gathers them, with the background track, into one
 * GameSoundClips. Each effect takes the same path: it creates its own mixer, describes a few
 * voices, renders each voice at a pitch, adds the result at a start frame and level, and hands the
 * mixer to Finish. Pitches are given in Hz or as MIDI note numbers, start times in seconds. No
 * effect uses another's mixer or voices, so the order in which they are made does not matter.
 */
#include "game/sounds/GameSounds.h"

#include <cmath>
#include <future>
#include <vector>

#include "game/sounds/BackgroundTrack.h"
#include "platform/audio/SynthMixer.h"
#include "platform/audio/SynthSequencer.h"
#include "platform/system/Threads.h"

using engine::SynthEnvelope;
using engine::SynthMixer;
using engine::SynthResonantFilter;
using engine::SynthSlide;
using engine::SynthVoice;
using engine::SynthWaveform;

namespace {

// Used for rendering, mixing and the conversion of start times alike; if one of them used another
// rate, pitches or timing would shift.
constexpr int kRate = 44100;

float Hz(int midi) {
    return engine::SynthSequencer::MidiToHz(static_cast<float>(midi));
}

// Rounds to the nearest frame instead of truncating: 0.07 s becomes frame 3087 at 44.1 kHz.
long At(float seconds) {
    return std::lround(seconds * kRate);
}

// Sets what every voice here needs and leaves the other fields at SynthVoice's defaults, so
// callers override only what makes their sound different.
SynthVoice Voice(SynthWaveform waveform, SynthEnvelope envelope, float volume = 1.0f) {
    SynthVoice v;
    v.waveform = waveform;
    v.envelope = envelope;
    v.volume = volume;
    return v;
}

// Levels passed to Add only balance the layers of one effect; the peak given here decides how loud
// the finished effect is next to the others, from 0.5 for the tick to 0.85 for the unlock fanfare.
// Scaling has to come before the clip is taken from the mixer.
std::shared_ptr<const engine::AudioClip> Finish(SynthMixer& mix, const char* name, float peak) {
    mix.Normalize(peak);
    return mix.TakeClip(name);
}

// A soft pop: a sine that drops quickly in pitch, with a faint click on top.
std::shared_ptr<const engine::AudioClip> Button() {
    SynthMixer mix(0, 1, kRate, false);
    SynthVoice body = Voice(SynthWaveform::Sine, SynthEnvelope::Percussive(0.0015f, 0.07f));
    // The slide starts above the note and so falls to 620 Hz; AddBaseScore uses 0.9 to rise
    // instead.
    body.slideFrom = 2.2f;
    body.slideTime = 0.02f;
    mix.Add(body.Render(620.0f, 0.0f, kRate), 0, 1.0f);
    SynthVoice click = Voice(SynthWaveform::Noise, SynthEnvelope::Percussive(0.0005f, 0.012f));
    click.filterMode = SynthResonantFilter::Mode::BandPass;
    click.filterHz = 3500.0f;
    click.resonance = 1.2f;
    mix.Add(click.Render(1.0f, 0.0f, kRate), 0, 0.35f);
    return Finish(mix, "button", 0.7f);
}

// The classic bright two-note chime, B5 then a ringing E6.
std::shared_ptr<const engine::AudioClip> Coin() {
    SynthMixer mix(0, 1, kRate, false);
    SynthVoice pulse = Voice(SynthWaveform::Square, {0.002f, 0.05f, 0.7f, 0.01f, true});
    pulse.duty = 0.25f;
    pulse.filterHz = 7000.0f;
    mix.Add(pulse.Render(Hz(83), 0.065f, kRate), 0, 0.8f);
    // The same voice plays both notes: duty and filter carry over, and only the envelope is
    // swapped for a long decay so that the second note rings.
    pulse.envelope = SynthEnvelope::Percussive(0.002f, 0.42f);
    mix.Add(pulse.Render(Hz(88), 0.0f, kRate), At(0.07f), 0.8f);
    const SynthVoice glint = Voice(SynthWaveform::Sine, SynthEnvelope::Percussive(0.002f, 0.3f));
    // Starts on the same frame as the E6 and sits an octave above it (100 = 88 + 12), so it is
    // heard as part of that note.
    mix.Add(glint.Render(Hz(100), 0.0f, kRate), At(0.07f), 0.25f);
    return Finish(mix, "coin", 0.8f);
}

// A quick upward sweep with a soft triangle an octave below for body.
std::shared_ptr<const engine::AudioClip> Jump() {
    SynthMixer mix(0, 1, kRate, false);
    SynthVoice sweep = Voice(SynthWaveform::Square, SynthEnvelope::Percussive(0.003f, 0.15f));
    sweep.duty = 0.25f;
    sweep.filterHz = 5000.0f;
    sweep.resonance = 1.0f;
    mix.Add(sweep.Render(SynthSlide{260.0f, 780.0f, 0.11f, true}, 0.0f, kRate), 0, 0.7f);
    const SynthVoice sub = Voice(SynthWaveform::Triangle, SynthEnvelope::Percussive(0.003f, 0.13f));
    // Both ends are half of the sweep's, over the same 0.11 s, which keeps the two an octave
    // apart. Change the pairs together.
    mix.Add(sub.Render(SynthSlide{130.0f, 390.0f, 0.11f, true}, 0.0f, kRate), 0, 0.5f);
    return Finish(mix, "jump", 0.7f);
}

// Very short so a quick run of them stays crisp.
std::shared_ptr<const engine::AudioClip> Tick() {
    SynthMixer mix(0, 1, kRate, false);
    const SynthVoice tone = Voice(SynthWaveform::Sine, SynthEnvelope::Percussive(0.0005f, 0.025f));
    mix.Add(tone.Render(2800.0f, 0.0f, kRate), 0, 0.8f);
    SynthVoice click = Voice(SynthWaveform::Noise, SynthEnvelope::Percussive(0.0003f, 0.006f));
    click.highPassHz = 6000.0f;
    mix.Add(click.Render(1.0f, 0.0f, kRate), 0, 0.4f);
    return Finish(mix, "tick", 0.5f);
}

// Bell-like notes climbing a C major arpeggio, then a shimmering chord.
std::shared_ptr<const engine::AudioClip> Rewarded() {
    SynthMixer mix(0, 1, kRate, false);
    SynthVoice bell = Voice(SynthWaveform::Triangle, SynthEnvelope::Percussive(0.002f, 0.4f));
    bell.detuneCents = 8.0f;
    const SynthVoice glint = Voice(SynthWaveform::Sine, SynthEnvelope::Percussive(0.001f, 0.18f));
    const int notes[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i) {
        // Notes start every 0.06 s, the last at 0.24 s. The chord below enters at 0.3 s, the next
        // step of the same grid, so a new spacing or note count means moving the chord too.
        const long start = At(0.06f * static_cast<float>(i));
        mix.Add(bell.Render(Hz(notes[i]), 0.0f, kRate), start, 0.5f);
        mix.Add(glint.Render(Hz(notes[i] + 12), 0.0f, kRate), start, 0.15f);
    }
    SynthVoice shimmer = Voice(SynthWaveform::Sine, SynthEnvelope::Percussive(0.02f, 0.6f));
    shimmer.detuneCents = 14.0f;
    shimmer.vibratoHz = 7.0f;
    shimmer.vibratoCents = 15.0f;
    // C, E and G, continuing upwards from the C and E that end the arpeggio.
    for (int note : {96, 100, 103}) {
        mix.Add(shimmer.Render(Hz(note), 0.0f, kRate), At(0.3f), 0.22f);
    }
    return Finish(mix, "rewarded", 0.8f);
}

// A little brass fanfare: three quick pickups, then a held major chord.
std::shared_ptr<const engine::AudioClip> Unlock() {
    SynthMixer mix(0, 1, kRate, false);
    SynthVoice brass = Voice(SynthWaveform::Saw, {0.008f, 0.12f, 0.7f, 0.18f, true});
    brass.detuneCents = 6.0f;
    brass.filterHz = 3200.0f;
    brass.resonance = 1.4f;
    const int pickups[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i) {
        // Pickups start at 0, 0.09 and 0.18 s, which puts the chord at 0.27 s exactly one step
        // after the last.
        mix.Add(brass.Render(Hz(pickups[i]), 0.07f, kRate), At(0.09f * static_cast<float>(i)), 0.45f);
    }
    // Set only after the pickups are rendered, so the vibrato is heard on the held chord alone.
    brass.vibratoHz = 5.5f;
    brass.vibratoCents = 12.0f;
    for (int note : {72, 76, 79}) {
        mix.Add(brass.Render(Hz(note), 0.5f, kRate), At(0.27f), note == 79 ? 0.45f : 0.3f);
    }
    const SynthVoice sparkle = Voice(SynthWaveform::Triangle, SynthEnvelope::Percussive(0.002f, 0.35f));
    mix.Add(sparkle.Render(Hz(91), 0.0f, kRate), At(0.27f), 0.2f);
    mix.Add(sparkle.Render(Hz(96), 0.0f, kRate), At(0.33f), 0.15f);
    return Finish(mix, "unlock", 0.85f);
}

// One short, rounded note with a slight lift.
std::shared_ptr<const engine::AudioClip> AddBaseScore() {
    SynthMixer mix(0, 1, kRate, false);
    SynthVoice blip = Voice(SynthWaveform::Triangle, SynthEnvelope::Percussive(0.002f, 0.11f));
    blip.slideFrom = 0.9f;
    blip.slideTime = 0.02f;
    mix.Add(blip.Render(Hz(81), 0.0f, kRate), 0, 0.8f);
    const SynthVoice overtone = Voice(SynthWaveform::Sine, SynthEnvelope::Percussive(0.002f, 0.07f));
    // An octave above the main note (93 = 81 + 12) with a shorter decay, so it brightens the start
    // and fades first.
    mix.Add(overtone.Render(Hz(93), 0.0f, kRate), 0, 0.25f);
    return Finish(mix, "addBaseScore", 0.65f);
}

// Higher and brighter than the base blip: a fast E major arpeggio ringing into a chord, with a sparkle.
std::shared_ptr<const engine::AudioClip> AddBonusScore() {
    SynthMixer mix(0, 1, kRate, false);
    SynthVoice pulse = Voice(SynthWaveform::Square, SynthEnvelope::Percussive(0.002f, 0.3f));
    pulse.duty = 0.25f;
    pulse.detuneCents = 12.0f;
    pulse.filterHz = 8000.0f;
    const SynthVoice bell = Voice(SynthWaveform::Sine, SynthEnvelope::Percussive(0.001f, 0.35f));
    const int notes[] = {88, 92, 95, 100};
    for (int i = 0; i < 4; ++i) {
        // The steps of 0.035 s are much shorter than the 0.3 s decay, so all four notes are still
        // sounding when the last enters at 0.105 s; that overlap makes the chord.
        const long start = At(0.035f * static_cast<float>(i));
        mix.Add(pulse.Render(Hz(notes[i]), 0.0f, kRate), start, 0.3f);
        mix.Add(bell.Render(Hz(notes[i] + 12), 0.0f, kRate), start, 0.15f);
    }
    SynthVoice sparkle = Voice(SynthWaveform::Noise, SynthEnvelope::Percussive(0.01f, 0.25f));
    sparkle.filterMode = SynthResonantFilter::Mode::HighPass;
    sparkle.filterHz = 9000.0f;
    // A fixed seed keeps the noise the same on each call, as SynthesizeGameSounds promises
    // identical samples.
    sparkle.noiseSeed = 5;
    mix.Add(sparkle.Render(1.0f, 0.0f, kRate), At(0.1f), 0.12f);
    return Finish(mix, "addBonusScore", 0.8f);
}

// A descending C minor phrase ending on a long, drooping low note over a bass: unmistakably the end.
std::shared_ptr<const engine::AudioClip> GameOver() {
    SynthMixer mix(0, 1, kRate, false);
    SynthVoice lead = Voice(SynthWaveform::Square, {0.006f, 0.1f, 0.7f, 0.06f, true});
    lead.filterHz = 2400.0f;
    const int phrase[] = {72, 67, 63};
    for (int i = 0; i < 3; ++i) {
        mix.Add(lead.Render(Hz(phrase[i]), 0.12f, kRate), At(0.15f * static_cast<float>(i)), 0.45f);
    }
    // The last note reuses the lead's waveform and filter, but needs a longer envelope and
    // vibrato, which the three phrase notes must not get.
    lead.envelope = {0.006f, 0.2f, 0.6f, 0.3f, true};
    lead.vibratoHz = 5.0f;
    lead.vibratoCents = 18.0f;
    // Enters at 0.45 s, one 0.15 s step after the third phrase note, and droops a semitone from
    // note 60 to 59. The bass below starts with it, an octave under its first pitch.
    mix.Add(lead.Render(SynthSlide{Hz(60), Hz(59), 0.65f, true}, 0.55f, kRate), At(0.45f), 0.5f);
    const SynthVoice bass = Voice(SynthWaveform::Triangle, {0.01f, 0.3f, 0.6f, 0.3f, true});
    mix.Add(bass.Render(Hz(48), 0.55f, kRate), At(0.45f), 0.6f);
    return Finish(mix, "gameOver", 0.8f);
}

}  // namespace

GameSoundClips SynthesizeGameSounds() {
    // The music is most of the work: a second thread makes it while this one makes the effects.
    std::future<std::shared_ptr<const engine::AudioClip>> music = std::async(
        engine::HasThreads() ? std::launch::async : std::launch::deferred, SynthesizeBackgroundTrack);
    // The fields come from the BLOCKHOP_GAME_SOUNDS list, but they are filled by hand here: a name
    // added to the list without an assignment below compiles and stays a null clip.
    GameSoundClips clips;
    clips.button = Button();
    clips.coin = Coin();
    clips.jump = Jump();
    clips.gameOver = GameOver();
    clips.tick = Tick();
    clips.rewarded = Rewarded();
    clips.unlock = Unlock();
    clips.addBaseScore = AddBaseScore();
    clips.addBonusScore = AddBonusScore();
    // Waits for the worker, or, where there are no threads, runs the whole synthesis now on this
    // thread. An exception thrown while making the music surfaces here.
    clips.background = music.get();
    return clips;
}

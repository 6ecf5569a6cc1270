/*
 * Tests the synthesizer from its smallest parts upwards: noise, oscillators, envelopes, slides and
 * filters, then the mixer, whole voices and the sequencer that places voices on a beat grid.
 * Nothing here needs an audio device, as the code under test computes buffers of floats that the
 * tests measure directly. Expected values come from formulas, such as cycles per second, filter
 * gain at a frequency or frames per beat. Most parts carry state from one sample to the next, so a
 * fresh object is made for each case.
 */
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/SynthEnvelope.h"
#include "platform/audio/SynthMixer.h"
#include "platform/audio/SynthNoise.h"
#include "platform/audio/SynthOnePole.h"
#include "platform/audio/SynthOscillator.h"
#include "platform/audio/SynthResonantFilter.h"
#include "platform/audio/SynthSequencer.h"
#include "platform/audio/SynthSlide.h"
#include "platform/audio/SynthVoice.h"

namespace {

using engine::SynthEnvelope;
using engine::SynthWaveform;

constexpr int kRate = 44100;

// The largest magnitude of either sign; an empty buffer gives 0.
float Peak(const std::vector<float>& x) {
    float peak = 0.0f;
    for (float v : x) {
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

TEST(SynthNoiseTest, SeedDecidesTheSequenceAndValuesStayInRange) {
    // Two generators share a seed and must agree on each value; the third has its own and must
    // differ at least once.
    engine::SynthNoise a(42), b(42), c(43);
    bool differs = false;
    double sum = 0.0;
    for (int i = 0; i < 10000; ++i) {
        const float x = a.Next();
        EXPECT_EQ(x, b.Next());
        differs = differs || x != c.Next();
        EXPECT_GE(x, -1.0f);
        EXPECT_LT(x, 1.0f);
        sum += x;
    }
    EXPECT_TRUE(differs);
    // The mean of 10000 evenly spread values strays by about 0.006, so 0.03 leaves ample room, and
    // the fixed seed makes the result repeatable.
    EXPECT_NEAR(sum / 10000.0, 0.0, 0.03);
}

TEST(SynthOscillatorTest, EveryShapeHasFullSwingNoOffsetAndTheRightPitch) {
    struct Case {
        SynthWaveform waveform;
        float duty;
        int expectedCrossings;  // upward zero crossings in one second at 441 Hz
    };
    const Case cases[] = {{SynthWaveform::Sine, 0.5f, 441},
                          {SynthWaveform::Square, 0.5f, 441},
                          {SynthWaveform::Square, 0.25f, 441},
                          {SynthWaveform::Saw, 0.5f, 441},
                          {SynthWaveform::Triangle, 0.5f, 441}};
    for (const Case& c : cases) {
        // 441 Hz at 44100 frames per second is exactly 100 frames per cycle, so one second holds
        // 441 whole cycles.
        engine::SynthOscillator osc(c.waveform, kRate, c.duty);
        std::vector<float> x(kRate);
        for (float& v : x) {
            v = osc.Next(441.0f);
        }
        const double mean = std::accumulate(x.begin(), x.end(), 0.0) / kRate;
        int crossings = 0;
        for (std::size_t i = 1; i < x.size(); ++i) {
            // A wave that begins at or above zero has no crossing counted for its first cycle,
            // hence the tolerance of one.
            crossings += x[i - 1] < 0.0f && x[i] >= 0.0f;
        }
        const int shape = static_cast<int>(c.waveform);
        // This matters for the quarter-width pulse: switching between +1 and -1 it would average
        // -0.5. With that offset removed it swings from -0.5 to 1.5, which is why the peak limit
        // below is 1.6 and not 1.
        EXPECT_NEAR(mean, 0.0, 0.02) << "shape " << shape << " duty " << c.duty;
        EXPECT_GT(Peak(x), 0.9f) << "shape " << shape;
        EXPECT_LE(Peak(x), 1.6f) << "shape " << shape;
        EXPECT_NEAR(crossings, c.expectedCrossings, 1) << "shape " << shape;
    }
}

TEST(SynthOscillatorTest, SineFollowsTheFormulaAndPulseWidthFollowsDuty) {
    engine::SynthOscillator sine(SynthWaveform::Sine, kRate);
    for (int i = 0; i < 400; ++i) {
        // One cycle is 100 frames, and the phase has to start at 0 for the formula to match from
        // the first sample.
        EXPECT_NEAR(sine.Next(441.0f), std::sin(6.2831853 * i / 100.0), 1e-4) << i;
    }
    engine::SynthOscillator pulse(SynthWaveform::Square, kRate, 0.25f);
    int high = 0;
    for (int i = 0; i < kRate; ++i) {
        high += pulse.Next(441.0f) > 0.0f;
    }
    // A duty of 0.25 keeps the pulse positive for a quarter of the frames, about 11025 of 44100.
    EXPECT_NEAR(high / static_cast<double>(kRate), 0.25, 0.02);
}

TEST(SynthEnvelopeTest, LevelsAtTheCornersOfEachSegment) {
    struct Case {
        SynthEnvelope envelope;
        // The time the note is held; the release starts when it runs out.
        float gate;
        float t;
        float expected;
    };
    // The values are attack, decay and release in seconds, with the sustain level third; the flag
    // chooses curved over straight segments. The peak is thus at 0.01 s and the sustain level is
    // reached at 0.11 s.
    const SynthEnvelope adsr{0.01f, 0.1f, 0.5f, 0.2f, true};
    const SynthEnvelope linear{0.01f, 0.1f, 0.5f, 0.2f, false};
    const SynthEnvelope hit = SynthEnvelope::Percussive(0.002f, 0.3f);
    // In the linear cases, 0.06 s is halfway through the decay from 1 to 0.5, giving 0.75, and 1.1
    // s is halfway through the release from 0.5, giving 0.25. The curved envelope must still land
    // exactly on the segment ends, and the level is 0 before the start and after the end.
    const Case cases[] = {
        {adsr, 1.0f, -0.1f, 0.0f},    {adsr, 1.0f, 0.005f, 0.5f},   {adsr, 1.0f, 0.01f, 1.0f},
        {adsr, 1.0f, 0.11f, 0.5f},    {adsr, 1.0f, 0.9f, 0.5f},     {adsr, 1.0f, 1.2f, 0.0f},
        {adsr, 1.0f, 5.0f, 0.0f},     {linear, 1.0f, 0.06f, 0.75f}, {linear, 1.0f, 1.1f, 0.25f},
        {hit, 0.0f, 0.001f, 0.5f},    {hit, 0.0f, 0.302f, 0.0f},    {hit, 0.0f, 1.0f, 0.0f},
        {adsr, 0.005f, 0.005f, 0.5f},  // released during the attack: falls from where it was
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.envelope.Level(c.t, c.gate), c.expected, 1e-4) << "t " << c.t << " gate " << c.gate;
    }
    EXPECT_FLOAT_EQ(adsr.Length(1.0f), 1.2f);
    // A percussive envelope ignores the gate: its length is 0.002 + 0.3 even for a note held 5 s.
    EXPECT_FLOAT_EQ(hit.Length(5.0f), 0.302f);
    // The exponential decay is halfway down in level well before halfway in time.
    EXPECT_LT(adsr.Level(0.06f, 1.0f), linear.Level(0.06f, 1.0f));
}

TEST(SynthEnvelopeTest, PerFrameLevelsMatchTheFormula) {
    // Besides plain notes, the cases release during the attack (gate 0.01 of 0.02), release during
    // the decay (gate 0.05), and use a decay and a release of zero length.
    const struct {
        SynthEnvelope envelope;
        float gate;
    } cases[] = {{{0.01f, 0.1f, 0.5f, 0.2f, true}, 0.5f},         {{0.01f, 0.1f, 0.5f, 0.2f, false}, 0.5f},
                 {SynthEnvelope::Percussive(0.002f, 0.3f), 0.0f}, {{0.02f, 0.1f, 0.6f, 0.1f, true}, 0.01f},
                 {{0.01f, 0.2f, 0.6f, 0.1f, true}, 0.05f},        {{0.005f, 0.0f, 0.8f, 0.0f, true}, 0.1f}};
    for (const auto& c : cases) {
        const std::vector<float> levels = c.envelope.Levels(c.gate, kRate);
        // The length is rounded up to whole frames so that a last partial frame is kept.
        ASSERT_EQ(levels.size(), static_cast<std::size_t>(std::ceil(c.envelope.Length(c.gate) * kRate)));
        for (std::size_t i = 0; i < levels.size(); ++i) {
            ASSERT_NEAR(levels[i], c.envelope.Level(static_cast<float>(i) / kRate, c.gate), 2e-3)
                << "frame " << i << " gate " << c.gate;
        }
    }
}

TEST(SynthSlideTest, GlidesEvenlyInPitchOrInHertz) {
    struct Case {
        engine::SynthSlide slide;
        float t;
        float expected;
    };
    // Halfway from 200 to 800 is 400 when gliding in pitch, one octave from each end, and 500 when
    // gliding in hertz. Outside the slide the end values hold, and a slide of no length is at its
    // target from time 0.
    const Case cases[] = {
        {{200.0f, 800.0f, 0.1f, true}, 0.05f, 400.0f}, {{200.0f, 800.0f, 0.1f, false}, 0.05f, 500.0f},
        {{200.0f, 800.0f, 0.1f, true}, -1.0f, 200.0f}, {{200.0f, 800.0f, 0.1f, true}, 0.5f, 800.0f},
        {{200.0f, 800.0f, 0.0f, true}, 0.0f, 800.0f},  {{800.0f, 200.0f, 0.2f, true}, 0.1f, 400.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.slide.At(c.t), c.expected, 0.01f)
            << c.slide.from << "->" << c.slide.to << " at " << c.t;
    }
}

// Steady-state gain of a filter for a constant or a sine input.
template <typename Filter>
float Gain(Filter& filter, float frequencyHz) {
    // The input has amplitude 1, so the output's peak is the gain itself. The filter is passed by
    // reference and keeps its state afterwards.
    float peak = 0.0f;
    for (int i = 0; i < kRate; ++i) {
        const float x = frequencyHz == 0.0f ? 1.0f : std::sin(6.2831853f * frequencyHz * i / kRate);
        const float y = filter.Process(x);
        // Only the second half of the second is measured, so that the filter's response to the
        // sudden start has died away.
        if (i > kRate / 2) {
            peak = std::max(peak, std::fabs(y));
        }
    }
    return peak;
}

TEST(SynthFilterTest, OnePolePassesAndBlocksTheRightEnd) {
    using Mode = engine::SynthOnePole::Mode;
    struct Case {
        Mode mode;
        float inputHz;
        float minGain;
        float maxGain;
    };
    // At its cutoff a one-pole filter passes about 0.707, hence the range 0.65 to 0.76. Ten times
    // above it, a low-pass leaves about 1 / sqrt(101), or 0.1, just under the limit of 0.12.
    const Case cases[] = {{Mode::LowPass, 0.0f, 0.99f, 1.01f},
                          {Mode::LowPass, 10000.0f, 0.0f, 0.12f},
                          {Mode::HighPass, 0.0f, 0.0f, 0.01f},
                          {Mode::HighPass, 10000.0f, 0.9f, 1.05f},
                          {Mode::LowPass, 1000.0f, 0.65f, 0.76f}};
    for (const Case& c : cases) {
        engine::SynthOnePole filter(c.mode, 1000.0f, kRate);
        const float gain = Gain(filter, c.inputHz);
        EXPECT_GE(gain, c.minGain) << "input " << c.inputHz;
        EXPECT_LE(gain, c.maxGain) << "input " << c.inputHz;
    }
}

TEST(SynthFilterTest, ResonantFilterShapesAndRingsAtItsCutoff) {
    using Mode = engine::SynthResonantFilter::Mode;
    struct Case {
        Mode mode;
        float resonance;
        float inputHz;
        float expectedGain;
        float tolerance;
    };
    // For the low-pass, the resonance is the gain at the cutoff, so 4 gives 4. The band-pass stays
    // at 1 there whatever its resonance; at three times the cutoff with resonance 2 it gives 1 /
    // sqrt(1 + (2 * (3 - 1/3))^2), about 0.18.
    const Case cases[] = {
        {Mode::LowPass, 0.707f, 0.0f, 1.0f, 0.01f},    {Mode::LowPass, 0.707f, 1000.0f, 0.707f, 0.03f},
        {Mode::LowPass, 4.0f, 1000.0f, 4.0f, 0.2f},    {Mode::LowPass, 0.707f, 16000.0f, 0.0f, 0.01f},
        {Mode::HighPass, 0.707f, 0.0f, 0.0f, 0.01f},   {Mode::HighPass, 0.707f, 16000.0f, 1.0f, 0.03f},
        {Mode::BandPass, 0.707f, 0.0f, 0.0f, 0.01f},   {Mode::BandPass, 2.0f, 1000.0f, 1.0f, 0.03f},
        {Mode::BandPass, 2.0f, 3000.0f, 0.18f, 0.02f},
    };
    for (const Case& c : cases) {
        engine::SynthResonantFilter filter(c.mode, 1000.0f, c.resonance, kRate);
        EXPECT_NEAR(Gain(filter, c.inputHz), c.expectedGain, c.tolerance)
            << "mode " << static_cast<int>(c.mode) << " Q " << c.resonance << " input " << c.inputHz;
    }
}

TEST(SynthMixerTest, AddsWrapsGrowsAndPans) {
    engine::SynthMixer loop(4, 1, kRate, true);
    loop.Add({1.0f, 2.0f, 3.0f}, 3, 1.0f);
    loop.Add({10.0f}, -1, 1.0f);
    // In a loop of 4 frames, three samples from frame 3 land on 3, 0 and 1, and a start of -1
    // means frame 3 again, making 1 + 10 = 11 there.
    EXPECT_EQ(loop.Samples(), (std::vector<float>{2.0f, 3.0f, 0.0f, 11.0f}));

    engine::SynthMixer grow(2, 1, kRate, false);
    grow.Add({1.0f, 1.0f}, 3, 0.5f);
    grow.Add({7.0f, 8.0f}, -1, 1.0f);
    // Without looping, writing at frame 3 lengthens the buffer from 2 to 5 frames, while the
    // sample before frame 0 is dropped: 7 is lost and 8 lands on frame 0.
    EXPECT_EQ(grow.Samples(), (std::vector<float>{8.0f, 0.0f, 0.0f, 0.5f, 0.5f}));

    engine::SynthMixer stereo(2, 2, kRate, false);
    stereo.Add({1.0f, 1.0f}, 0, 0.8f, 0.0f);
    stereo.Add({1.0f}, 1, 1.0f, -1.0f);
    stereo.Add({1.0f}, 1, 1.0f, 0.5f);
    // A centred sound keeps its full gain on both sides, and panning only lowers the far side: -1
    // silences the right, 0.5 halves the left. The sums are written in the order of the Add calls
    // so that float rounding matches exactly.
    EXPECT_EQ(stereo.Samples(), (std::vector<float>{0.8f, 0.8f, 0.8f + 1.0f + 0.5f, 0.8f + 0.0f + 1.0f}));
}

TEST(SynthMixerTest, LimiterKeepsQuietSamplesAndBendsLoudOnesUpToOne) {
    engine::SynthMixer mix(6, 1, kRate, false);
    mix.Add({0.3f, -0.6f, 0.9f, -1.5f, 3.0f, 10.0f}, 0, 1.0f);
    // Samples up to the threshold pass unchanged, including -0.6 exactly on it; louder ones are
    // bent into the range between 0.6 and 1.
    mix.SoftLimit(0.6f);
    const std::vector<float>& x = mix.Samples();
    EXPECT_FLOAT_EQ(x[0], 0.3f);
    EXPECT_FLOAT_EQ(x[1], -0.6f);
    for (std::size_t i = 2; i < x.size(); ++i) {
        EXPECT_LE(std::fabs(x[i]), 1.0f) << i;
        EXPECT_GT(std::fabs(x[i]), 0.6f) << i;
    }
    EXPECT_LT(x[3], 0.0f);
    // Louder input must stay louder after limiting, even between 3 and 10, so the curve may not
    // flatten into a hard ceiling there.
    EXPECT_LT(x[2], x[4]);
    EXPECT_LT(x[4], x[5]);

    mix.Normalize(0.5f);
    EXPECT_FLOAT_EQ(mix.Peak(), 0.5f);
    const auto clip = mix.TakeClip("limited");
    EXPECT_EQ(clip->name, "limited");
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->samples.size(), 6u);
    // Taking the clip empties the mixer.
    EXPECT_EQ(mix.Frames(), 0);
}

TEST(SynthVoiceTest, RendersTheEnvelopeLengthDeterministically) {
    engine::SynthVoice voice;
    voice.waveform = SynthWaveform::Saw;
    voice.detuneCents = 10.0f;
    voice.vibratoHz = 5.0f;
    voice.vibratoCents = 20.0f;
    voice.filterHz = 3000.0f;
    voice.highPassHz = 100.0f;
    voice.volume = 0.4f;
    const std::vector<float> a = voice.Render(440.0f, 0.2f, kRate);
    const std::vector<float> b = voice.Render(440.0f, 0.2f, kRate);
    ASSERT_EQ(a.size(), static_cast<std::size_t>(std::ceil(voice.envelope.Length(0.2f) * kRate)));
    // Rendering must leave nothing behind in the voice, so a second call has to repeat the first
    // bit for bit; comparing bytes is stricter than comparing floats, for which 0 and -0 are
    // equal.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    EXPECT_GT(Peak(a), 0.1f);
    EXPECT_LE(Peak(a), 0.6f);
    // A note has to start at silence and fade back to it, as a jump at either end would be heard
    // as a click.
    EXPECT_EQ(a.front(), 0.0f);
    EXPECT_NEAR(a.back(), 0.0f, 1e-3f);

    engine::SynthVoice noise;
    noise.waveform = SynthWaveform::Noise;
    const std::vector<float> n1 = noise.Render(1.0f, 0.1f, kRate);
    // The seed is the one thing changed between the two renders, so it has to be what makes them
    // differ.
    noise.noiseSeed = 2;
    EXPECT_NE(n1, noise.Render(1.0f, 0.1f, kRate));
}

TEST(SynthVoiceTest, SlideFromStartsAtAMultipleOfThePitch) {
    engine::SynthVoice kick;
    kick.waveform = SynthWaveform::Sine;
    // No attack, decay or release and a full sustain, so the level stays flat and cannot disturb
    // the crossing counts.
    kick.envelope = {0.0f, 0.0f, 1.0f, 0.0f, false};
    kick.volume = 1.0f;
    // The pitch starts at 4 * 100 = 400 Hz and falls to 100 Hz over 0.5 s. It is already dropping
    // in the first 50 ms, so about 19 cycles fit there instead of the 20 of a steady 400 Hz.
    kick.slideFrom = 4.0f;
    kick.slideTime = 0.5f;
    const std::vector<float> x = kick.Render(100.0f, 1.0f, kRate);
    // Counts upward crossings from one frame up to, but not including, another; it starts at from
    // + 1 because each step looks back one sample.
    auto crossings = [&](int from, int to) {
        int count = 0;
        for (int i = from + 1; i < to; ++i) {
            count += x[i - 1] < 0.0f && x[i] >= 0.0f;
        }
        return count;
    };
    // The first 50 ms sit near 400 Hz; the last half second is at 100 Hz.
    EXPECT_NEAR(crossings(0, kRate / 20), 19, 2);
    EXPECT_NEAR(crossings(kRate / 2, kRate), 50, 1);
}

TEST(SynthSequencerTest, PitchesAndBeatGrid) {
    struct Case {
        float midi;
        float hz;
    };
    // Note 69 is 440 Hz, and 12 notes make an octave, so 57 is half of that and 81 is double.
    for (const Case& c :
         {Case{69.0f, 440.0f}, Case{57.0f, 220.0f}, Case{60.0f, 261.6256f}, Case{81.0f, 880.0f}}) {
        EXPECT_NEAR(engine::SynthSequencer::MidiToHz(c.midi), c.hz, 0.01f) << c.midi;
    }
    // At 140 beats a minute a beat is 60 / 140 s, which at 44100 Hz is exactly 18900 frames.
    const engine::SynthSequencer seq(140.0, kRate);
    EXPECT_EQ(seq.BeatToFrame(1.0), 18900);
    EXPECT_EQ(seq.BeatToFrame(48.0), 907200);
    EXPECT_FLOAT_EQ(seq.BeatsToSeconds(2.0), 60.0f / 70.0f);
}

TEST(SynthSequencerTest, NotesLandOnTheirBeatsAndEqualNotesSoundEqual) {
    const engine::SynthSequencer seq(120.0, kRate);
    engine::SynthVoice voice;
    voice.waveform = SynthWaveform::Square;
    voice.envelope = SynthEnvelope::Percussive(0.001f, 0.05f);
    // Four beats at 120 a minute are 88200 frames, and the mixer wraps there.
    engine::SynthMixer mix(seq.BeatToFrame(4.0), 1, kRate, true);
    // Each note gives its start and length in beats, its MIDI pitch and its velocity.
    seq.Play(mix, voice, {{0.0, 0.25, 72, 1.0f}, {1.0, 0.25, 72, 1.0f}, {2.5, 0.25, 76, 0.5f}}, 1.0f);

    const std::vector<float>& x = mix.Samples();
    // Returns the buffer's length when only silence follows, which makes the checks below fail for
    // a missing note.
    auto firstSound = [&](long from) {
        long i = from;
        while (i < static_cast<long>(x.size()) && x[static_cast<std::size_t>(i)] == 0.0f) {
            ++i;
        }
        return i;
    };
    const long beat = seq.BeatToFrame(1.0);
    // One frame of delay is allowed because the envelope begins at level 0.
    EXPECT_LE(firstSound(0), 1);
    // Searching from half a beat, frame 11025, starts in the silence after the first note, which
    // lasts only 2250 frames.
    EXPECT_LE(firstSound(beat / 2) - beat, 1);
    EXPECT_LE(firstSound(beat * 2) - seq.BeatToFrame(2.5), 1);
    const auto noteLength = static_cast<long>(std::ceil(0.051 * kRate));
    for (long i = 0; i < noteLength; ++i) {
        // Exact equality: the same note played on another beat has to give the same samples.
        ASSERT_EQ(x[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(beat + i)]) << i;
    }
    // Half the velocity, half the level.
    EXPECT_NEAR(Peak(std::vector<float>(x.begin() + beat * 2, x.end())), 0.5f * Peak(x), 0.05f);
}

}  // namespace

/*
 * The tests synthesize the game's sound clips once and measure their samples directly, without an
 * audio device. A table of member pointers lets the general checks (level, determinism,
 * uniqueness) run over the clips in one loop, while the others look at single clips for length,
 * loop seam, loudness or pitch. Pitch is judged by counting zero crossings in a time window, so
 * the checks compare rough frequencies and not exact waveforms.
 */
#include "game/sounds/GameSounds.h"

#include "game/sounds/BackgroundTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Clip = std::shared_ptr<const engine::AudioClip>;

// Pairs a clip's expected name with the member that holds it, so that a loop can reach the clip
// through clips->*member and name it when a check fails.
struct Named {
    const char* name;
    Clip GameSoundClips::*member;
};

// The loops over this table see just the clips listed here; a clip added to GameSoundClips needs a
// row to be covered by them.
const Named kAll[] = {{"background", &GameSoundClips::background},
                      {"button", &GameSoundClips::button},
                      {"coin", &GameSoundClips::coin},
                      {"jump", &GameSoundClips::jump},
                      {"gameOver", &GameSoundClips::gameOver},
                      {"tick", &GameSoundClips::tick},
                      {"rewarded", &GameSoundClips::rewarded},
                      {"unlock", &GameSoundClips::unlock},
                      {"addBaseScore", &GameSoundClips::addBaseScore},
                      {"addBonusScore", &GameSoundClips::addBonusScore}};

// The clips are made once for the whole suite and shared by its tests, which saves synthesizing
// them again for each one. Tests must only read them, since a change would carry over into the
// next test.
class GameSoundsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { clips = new GameSoundClips(SynthesizeGameSounds()); }
    static void TearDownTestSuite() {
        delete clips;
        clips = nullptr;
    }
    static GameSoundClips* clips;
};

GameSoundClips* GameSoundsTest::clips = nullptr;

// Zero crossings per second of the first channel between two times: a rough measure of pitch and brightness.
double CrossingRate(const engine::AudioClip& clip, float from, float to) {
    const auto channels = static_cast<std::size_t>(clip.channels);
    const auto begin = static_cast<std::size_t>(from * clip.sampleRate);
    // The end is held to the clip's length, but the result is still divided by the whole window
    // asked for. A clip of 0.05 s with 100 crossings, measured from 0 to 0.1 s, gives 1000 a
    // second and not 2000.
    const auto end = std::min(clip.samples.size() / channels, static_cast<std::size_t>(to * clip.sampleRate));
    int crossings = 0;
    for (std::size_t i = begin + 1; i < end; ++i) {
        // A crossing is a change of sign between neighbouring frames, with zero counted as
        // positive. A steady sine crosses twice a cycle, so 440 Hz gives about 880 a second.
        crossings += (clip.samples[(i - 1) * channels] < 0.0f) != (clip.samples[i * channels] < 0.0f);
    }
    return crossings / static_cast<double>(to - from);
}

TEST_F(GameSoundsTest, EveryClipIsAudibleFiniteAndWithinFullScale) {
    for (const Named& n : kAll) {
        const Clip& clip = clips->*n.member;
        ASSERT_NE(clip, nullptr) << n.name;
        EXPECT_EQ(clip->name, n.name);
        EXPECT_EQ(clip->sampleRate, 44100) << n.name;
        EXPECT_TRUE(clip->channels == 1 || clip->channels == 2) << n.name;
        ASSERT_FALSE(clip->samples.empty()) << n.name;
        EXPECT_EQ(clip->samples.size() % static_cast<std::size_t>(clip->channels), 0u) << n.name;
        float peak = 0.0f;
        bool finite = true;
        for (float x : clip->samples) {
            // Finiteness needs its own flag: std::max keeps the old peak when compared with a NaN,
            // so the peak alone would not reveal one. Gathering the result also gives one failure
            // per clip instead of one per sample.
            finite = finite && std::isfinite(x);
            peak = std::max(peak, std::fabs(x));
        }
        EXPECT_TRUE(finite) << n.name;
        EXPECT_GT(peak, 0.1f) << n.name;
        EXPECT_LE(peak, 1.0f) << n.name;
    }
}

TEST_F(GameSoundsTest, SynthesisIsDeterministic) {
    const GameSoundClips again = SynthesizeGameSounds();
    for (const Named& n : kAll) {
        const Clip& a = clips->*n.member;
        const Clip& b = again.*n.member;
        ASSERT_EQ(a->samples.size(), b->samples.size()) << n.name;
        // Compares the bits, which is stricter than comparing values: 0.0 and -0.0 would count as
        // different. The sizes are asserted equal first, so the comparison stays inside both
        // buffers.
        EXPECT_EQ(std::memcmp(a->samples.data(), b->samples.data(), a->samples.size() * sizeof(float)), 0)
            << n.name;
    }
}

TEST_F(GameSoundsTest, DurationsSuitEachUse) {
    struct Range {
        Clip GameSoundClips::*member;
        float minSeconds;
        float maxSeconds;
    };
    const Range ranges[] = {
        {&GameSoundClips::background, 15.0f, 30.0f},   {&GameSoundClips::tick, 0.01f, 0.06f},
        {&GameSoundClips::gameOver, 0.6f, 1.5f},       {&GameSoundClips::button, 0.02f, 0.2f},
        {&GameSoundClips::coin, 0.2f, 0.8f},           {&GameSoundClips::jump, 0.08f, 0.4f},
        {&GameSoundClips::rewarded, 0.4f, 1.5f},       {&GameSoundClips::unlock, 0.5f, 1.5f},
        {&GameSoundClips::addBaseScore, 0.05f, 0.25f}, {&GameSoundClips::addBonusScore, 0.2f, 0.8f},
    };
    for (const Range& r : ranges) {
        const engine::AudioClip& clip = *(clips->*r.member);
        EXPECT_GE(clip.Length(), r.minSeconds) << clip.name;
        EXPECT_LE(clip.Length(), r.maxSeconds) << clip.name;
    }
}

TEST_F(GameSoundsTest, BackgroundIsAWholeNumberOfBars) {
    const engine::AudioClip& music = *clips->background;
    // Four beats to a bar, each 60 / tempo seconds long. At 120 beats a minute and 44100 Hz a bar
    // would be 4 * 60 / 120 * 44100 = 88200 frames. Rounding happens once, over the whole track,
    // so fractions of a frame do not add up bar by bar.
    const double framesPerBar = 4.0 * 60.0 / kBackgroundBeatsPerMinute * music.sampleRate;
    EXPECT_EQ(music.samples.size() / static_cast<std::size_t>(music.channels),
              static_cast<std::size_t>(std::lround(kBackgroundBars * framesPerBar)));
}

TEST_F(GameSoundsTest, BackgroundLoopSeamHasNoJump) {
    const engine::AudioClip& music = *clips->background;
    const auto channels = static_cast<std::size_t>(music.channels);
    const std::size_t frames = music.samples.size() / channels;
    ASSERT_GT(frames, 4u);
    // Samples are interleaved, so each channel is walked on its own; a jump in one channel could
    // otherwise hide behind a smooth one.
    for (std::size_t c = 0; c < channels; ++c) {
        auto at = [&](std::size_t frame) { return music.samples[frame * channels + c]; };
        std::vector<float> steps;
        steps.reserve(frames);
        for (std::size_t i = 1; i < frames; ++i) {
            steps.push_back(std::fabs(at(i) - at(i - 1)));
        }
        // When the track loops, the last frame is followed by the first, so this is the step a
        // listener would hear at the seam.
        const float seam = std::fabs(at(0) - at(frames - 1));
        const float beside = std::max(std::fabs(at(1) - at(0)), std::fabs(at(frames - 1) - at(frames - 2)));
        // Only the element at the 99th percentile is put in its sorted place, which is cheaper
        // than a full sort. With 1000 steps that is index 990. The order of steps is lost, so
        // nothing after this may treat them as a sequence.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const float typical = steps[steps.size() * 99 / 100];
        EXPECT_LT(seam, 0.05f) << "channel " << c;
        // The seam may be at most twice the larger step right next to it; the small constant keeps
        // a nearly silent ending from making the limit impossibly tight.
        EXPECT_LE(seam, 2.0f * beside + 1e-3f) << "channel " << c;
        EXPECT_LE(seam, typical) << "channel " << c;
    }
}

TEST_F(GameSoundsTest, MusicSitsUnderTheEffects) {
    float musicPeak = 0.0f;
    for (float x : clips->background->samples) {
        musicPeak = std::max(musicPeak, std::fabs(x));
    }
    // A peak of at most 0.6 leaves at least 0.4 of full scale for effects before the sum can reach
    // the limit.
    EXPECT_LE(musicPeak, 0.6f);
}

TEST_F(GameSoundsTest, ShapesMatchTheirMeaning) {
    // The bonus is higher and brighter than the plain score blip.
    EXPECT_GT(CrossingRate(*clips->addBonusScore, 0.0f, 0.1f),
              CrossingRate(*clips->addBaseScore, 0.0f, 0.1f));
    // The jump sweeps upward.
    EXPECT_GT(CrossingRate(*clips->jump, 0.07f, 0.12f), 1.5 * CrossingRate(*clips->jump, 0.0f, 0.04f));
    // Game over falls: its end is lower than its start.
    EXPECT_LT(CrossingRate(*clips->gameOver, 0.5f, 1.0f), CrossingRate(*clips->gameOver, 0.0f, 0.12f));
    // The tick is a high click.
    EXPECT_GT(CrossingRate(*clips->tick, 0.0f, 0.02f), 4000.0);
}

TEST_F(GameSoundsTest, NoTwoSoundsAreTheSame) {
    for (std::size_t i = 0; i < std::size(kAll); ++i) {
        // Starting at i + 1 compares each pair once and never a clip with itself: ten clips make
        // 45 pairs.
        for (std::size_t j = i + 1; j < std::size(kAll); ++j) {
            EXPECT_NE((clips->*kAll[i].member)->samples, (clips->*kAll[j].member)->samples)
                << kAll[i].name << " vs " << kAll[j].name;
        }
    }
}

}  // namespace

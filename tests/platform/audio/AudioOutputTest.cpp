/*
 * Checks the two ways AudioOutput makes sound, one music clip and any number of overlapping
 * effects, with and without a device. Results are seen in three ways: through the output's own
 * getters, through SDL_mixer's channel counts and volumes, and in recorded WAV files where the
 * samples matter. The AudioOutputTest fixture opens a device around each of its tests, while
 * recording tests open their own with a path and close it before reading the file. Waits poll the
 * music position, since mixing runs in real time beside the test.
 */
#include "platform/audio/AudioOutput.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "platform/audio/AudioDevice.h"
#include "tests/platform/audio/AudioTestSupport.h"

namespace {

using audiotest::Tone;
using audiotest::WaitUntil;

// If Open fails, the fatal assertion in SetUp makes the framework skip the test body, so no test
// here runs without a device; TearDown still runs.
class AudioOutputTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::AudioDevice::Open({})); }
    void TearDown() override { engine::AudioDevice::Close(); }
};

TEST(AudioOutputWithoutDeviceTest, CountsPlaysButPlaysNothing) {
    // Guards the premise: a device left open by an earlier test would make the checks below
    // meaningless.
    ASSERT_FALSE(engine::AudioDevice::IsOpen());
    engine::AudioOutput output;
    output.SetClip(Tone(1.0f, 0.5f));
    output.Play();
    EXPECT_FALSE(output.IsPlaying());
    EXPECT_EQ(output.MusicPosition(), 0.0);
    output.Pause();
    output.UnPause();
    output.Stop();
    output.PlayOneShot(Tone(0.1f, 0.5f), 0.5f);
    output.PlayOneShot(nullptr, 1.0f);
    output.SetMute(true);
    EXPECT_TRUE(output.Mute());
    // Two effects were requested, but the null clip neither counts nor replaces the last volume,
    // which stays at 0.5.
    EXPECT_EQ(output.OneShotsStarted(), 1);
    EXPECT_FLOAT_EQ(output.LastOneShotVolume(), 0.5f);
}

TEST(AudioOutputWithoutDeviceTest, VolumeScalesAreClampedToTheUnitRange) {
    struct Case {
        float requested;
        float expected;
    };
    // NaN is listed because comparisons with it are false, so a clamp written carelessly lets it
    // through; it has to come out as 0.
    const Case cases[] = {{0.25f, 0.25f}, {1.0f, 1.0f}, {0.0f, 0.0f},
                          {-0.5f, 0.0f},  {3.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    engine::AudioOutput output;
    const auto clip = Tone(0.1f, 0.5f);
    for (const Case& c : cases) {
        output.PlayOneShot(clip, c.requested);
        EXPECT_FLOAT_EQ(output.LastOneShotVolume(), c.expected) << "requested " << c.requested;
    }
    // Requests at zero or out of range still count as started, one for each case.
    EXPECT_EQ(output.OneShotsStarted(), 6);
}

TEST_F(AudioOutputTest, OverlappingOneShotsEachPlayAtTheirOwnVolume) {
    engine::AudioOutput output;
    // Three seconds is long enough for the first play to be still sounding when the twentieth
    // starts.
    const auto clip = Tone(3.0f, 0.5f);
    // More plays than the mixer's initial 8 channels, with volume scales 1, 1/2, 1/3, ...
    constexpr int kPlays = 20;
    for (int i = 0; i < kPlays; ++i) {
        output.PlayOneShot(clip, 1.0f / static_cast<float>(i + 1));
    }
    EXPECT_EQ(Mix_Playing(-1), kPlays);
    EXPECT_EQ(output.OneShotsStarted(), kPlays);
    for (int i = 0; i < kPlays; ++i) {
        // The mixer's volume runs from 0 to 128, and passing -1 reads it without changing it. The
        // third play, at scale 1/3, gives 128 / 3 = 42.67, rounded to 43. Using i as the channel
        // number relies on plays filling the channels in order from 0.
        EXPECT_EQ(Mix_Volume(i, -1), static_cast<int>(std::lround(128.0 / (i + 1)))) << "channel " << i;
    }
}

TEST_F(AudioOutputTest, OneShotsOfDifferentClipsOverlapAndEnd) {
    engine::AudioOutput output;
    // Both clips are temporaries, so nothing in the test itself keeps them alive while they sound.
    output.PlayOneShot(Tone(0.05f, 0.5f), 1.0f);
    output.PlayOneShot(Tone(0.08f, 0.5f, 880.0f, 2), 1.0f);
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_TRUE(WaitUntil([] { return Mix_Playing(-1) == 0; }));
}

TEST_F(AudioOutputTest, ClipsThatCannotPlayBreakNothing) {
    auto threeChannels = std::make_shared<engine::AudioClip>();
    threeChannels->channels = 3;
    // 300 samples make 100 whole frames of three channels, which leaves the channel count as the
    // one thing wrong with this clip.
    threeChannels->samples.assign(300, 0.5f);
    // Copied from a playable tone so that the zero rate alone is what stops it.
    auto noRate = std::make_shared<engine::AudioClip>(*Tone(0.1f, 0.5f));
    noRate->sampleRate = 0;
    const std::shared_ptr<const engine::AudioClip> clips[] = {nullptr, std::make_shared<engine::AudioClip>(),
                                                              threeChannels, noRate};
    engine::AudioOutput output;
    for (const auto& clip : clips) {
        output.PlayOneShot(clip, 1.0f);
        output.SetClip(clip);
        output.Play();
        EXPECT_FALSE(output.IsPlaying());
    }
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioOutputTest, PauseHoldsTheMusicPositionAndUnPauseContinuesFromIt) {
    engine::AudioOutput output;
    output.SetClip(Tone(5.0f, 0.3f));
    output.Play();
    ASSERT_TRUE(WaitUntil([&] { return output.MusicPosition() >= 0.15; }));

    output.Pause();
    EXPECT_FALSE(output.IsPlaying());
    const double held = output.MusicPosition();
    audiotest::Sleep(0.15);
    // Exact equality is meant: a paused position may not move at all.
    EXPECT_EQ(output.MusicPosition(), held);

    output.UnPause();
    EXPECT_TRUE(output.IsPlaying());
    // Waits for any change, not for a larger value. Music that wrongly restarted from 0 would also
    // end this wait and then fail the next check, whereas waiting for a larger value would let it
    // catch up unnoticed.
    ASSERT_TRUE(WaitUntil([&] { return output.MusicPosition() != held; }));
    // Playing on from the held point, not from the start.
    EXPECT_GT(output.MusicPosition(), held);

    output.Stop();
    EXPECT_FALSE(output.IsPlaying());
    EXPECT_EQ(output.MusicPosition(), 0.0);
    // After Stop there is nothing to resume, so a Pause and UnPause pair must not bring the music
    // back.
    output.Pause();
    output.UnPause();
    EXPECT_FALSE(output.IsPlaying());
}

TEST_F(AudioOutputTest, PlayRestartsFromTheBeginning) {
    engine::AudioOutput output;
    output.SetClip(Tone(5.0f, 0.3f));
    output.Play();
    ASSERT_TRUE(WaitUntil([&] { return output.MusicPosition() >= 0.2; }));
    output.Pause();
    output.Play();
    EXPECT_TRUE(output.IsPlaying());
    // The wait above took the position to 0.2 or more, so a smaller value can only come from a
    // restart, not from resuming the paused music.
    EXPECT_LT(output.MusicPosition(), 0.2);
}

TEST_F(AudioOutputTest, LoopingMusicWrapsAndOtherMusicEnds) {
    struct Case {
        bool loop;
        bool playingAfterEnd;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        engine::AudioOutput output;
        output.SetClip(Tone(0.1f, 0.3f));
        output.SetLoop(c.loop);
        output.Play();
        // A quarter of a second is past the 0.1 s clip's end whatever the buffer size.
        audiotest::Sleep(0.25);
        EXPECT_EQ(output.IsPlaying(), c.playingAfterEnd) << "loop " << c.loop;
        // Holds in both cases: a looping position is counted within the clip, not over the total
        // time played, and ended music does not report the clip's full length.
        EXPECT_LT(output.MusicPosition(), 0.1);
    }
}

// Records the mix of music plus an effect, muted or not; both are silent exactly when muted.
class AudioOutputMuteTest : public testing::TestWithParam<bool> {};

TEST_P(AudioOutputMuteTest, MuteSilencesMusicAndEffectsAlike) {
    const bool muted = GetParam();
    const std::string path = audiotest::TempPath("mute.wav");
    engine::AudioDeviceSettings settings;
    settings.wavOutPath = path;
    ASSERT_TRUE(engine::AudioDevice::Open(settings));
    {
        engine::AudioOutput output;
        // Muted before anything plays, so the setting has to reach sounds started later.
        output.SetMute(muted);
        EXPECT_EQ(output.Mute(), muted);
        output.SetClip(Tone(2.0f, 0.3f));
        output.Play();
        output.PlayOneShot(Tone(2.0f, 0.3f, 660.0f), 1.0f);
        // The position must advance under mute as well, or the muted case would time out here.
        ASSERT_TRUE(WaitUntil([&] { return output.MusicPosition() >= 0.25; }));
    }
    engine::AudioDevice::Close();
    const audiotest::Wav wav = audiotest::ReadWav(path);
    std::remove(path.c_str());
    ASSERT_TRUE(wav.valid);
    int peak = 0;
    for (std::int16_t s : wav.samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    if (muted) {
        EXPECT_EQ(peak, 0);
    } else {
        // Music alone at 0.3 peaks near 0.3 * 32768 = 9830, so passing 10000 takes the music and
        // the effect together.
        EXPECT_GT(peak, 10000);
    }
}

INSTANTIATE_TEST_SUITE_P(MutedAndNot, AudioOutputMuteTest, testing::Bool());

TEST_F(AudioOutputTest, MutingReachesEffectsAlreadyPlayingAndUnmutingRestoresThem) {
    engine::AudioOutput output;
    const auto clip = Tone(3.0f, 0.3f);
    output.PlayOneShot(clip, 1.0f);
    output.PlayOneShot(clip, 0.5f);
    output.SetMute(true);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    EXPECT_EQ(Mix_Volume(1, -1), 0);
    output.PlayOneShot(clip, 1.0f);
    // An effect started under mute is silent as well, yet its requested volume is remembered: the
    // unmuting below brings it to 128.
    EXPECT_EQ(Mix_Volume(2, -1), 0);
    output.SetMute(false);
    EXPECT_EQ(Mix_Volume(0, -1), 128);
    // Each effect returns to its own scale, here 0.5 * 128 = 64, not to full volume.
    EXPECT_EQ(Mix_Volume(1, -1), 64);
    EXPECT_EQ(Mix_Volume(2, -1), 128);
}

// Music on the game's float stereo device is mixed from the clip's own samples: a mono clip comes out
// on both channels sample for sample, and samples that cannot be played come out as silence.
TEST(AudioOutputMusicTest, AMonoClipPlaysOnBothChannelsExactlyWithUnplayableSamplesSilent) {
    // 4410 frames are 0.1 s at 44100 Hz. The clip has three such stretches: 0.25, then half NaN
    // and half infinity, then -0.25.
    constexpr int kStretch = 4410;
    auto clip = std::make_shared<engine::AudioClip>();
    clip->samples.assign(kStretch, 0.25f);
    clip->samples.insert(clip->samples.end(), kStretch / 2, std::numeric_limits<float>::quiet_NaN());
    clip->samples.insert(clip->samples.end(), kStretch / 2, std::numeric_limits<float>::infinity());
    clip->samples.insert(clip->samples.end(), kStretch, -0.25f);
    const std::string path = audiotest::TempPath("straight.wav");
    engine::AudioDeviceSettings settings;
    settings.wavOutPath = path;
    ASSERT_TRUE(engine::AudioDevice::Open(settings));
    {
        engine::AudioOutput output;
        output.PrepareMusic(clip);
        output.SetClip(clip);
        output.Play();
        ASSERT_TRUE(output.IsPlaying());
        // Waits for the clip to end by itself, so that all three stretches and what follows them
        // are recorded.
        ASSERT_TRUE(WaitUntil([&] { return !output.IsPlaying(); }));
    }
    engine::AudioDevice::Close();
    const audiotest::Wav wav = audiotest::ReadWav(path);
    std::remove(path.c_str());
    ASSERT_TRUE(wav.valid);
    ASSERT_EQ(wav.channels, 2);
    std::size_t first = 0;
    // The recording may begin with silence from before Play. It is skipped two samples at a time
    // to stay on a frame boundary, and the first non-zero sample is the clip's start because its
    // first stretch is not silent.
    while (first + 1 < wav.samples.size() && wav.samples[first] == 0) {
        first += 2;
    }
    std::vector<std::int16_t> left;
    for (std::size_t i = first; i + 1 < wav.samples.size(); i += 2) {
        ASSERT_EQ(wav.samples[i], wav.samples[i + 1]) << "frame " << (i - first) / 2;
        left.push_back(wav.samples[i]);
    }
    ASSERT_GE(left.size(), static_cast<std::size_t>(3 * kStretch));
    for (int i = 0; i < 3 * kStretch; ++i) {
        // 0.25 * 32768 = 8192. The exact match also rules out resampling or smoothing, which would
        // blur the edges between stretches.
        const int expected = i < kStretch ? 8192 : i < 2 * kStretch ? 0 : -8192;
        ASSERT_EQ(left[static_cast<std::size_t>(i)], expected) << "frame " << i;
    }
    for (std::size_t i = 3 * kStretch; i < left.size(); ++i) {
        ASSERT_EQ(left[i], 0) << "after the end, frame " << i;
    }
}

// The recorded level shows each path's gain: music at unity, effects at their volume scale.
TEST(AudioOutputLevelTest, RecordedLevelsFollowTheVolumeScale) {
    struct Case {
        bool music;
        // Applied to effects; in the music case it appears only in the failure message.
        float volumeScale;
        int expectedLevel;
    };
    // An effect at half scale gives 0.5 * 0.5 * 32768 = 8192, while music and a full-scale effect
    // keep the clip's 0.5, or 16384.
    const Case cases[] = {{true, 1.0f, 16384}, {false, 1.0f, 16384}, {false, 0.5f, 8192}};
    for (const Case& c : cases) {
        const std::string path = audiotest::TempPath("level.wav");
        engine::AudioDeviceSettings settings;
        settings.wavOutPath = path;
        ASSERT_TRUE(engine::AudioDevice::Open(settings));
        {
            engine::AudioOutput output;
            // A constant level survives format conversion exactly and is easy to measure.
            const auto clip = Tone(2.0f, 0.5f, 0.0f, 2);
            output.SetClip(clip);
            if (c.music) {
                output.Play();
            } else {
                output.PlayOneShot(clip, c.volumeScale);
            }
            // A fixed wait, because an effect has no position to poll as music does.
            audiotest::Sleep(0.2);
        }
        engine::AudioDevice::Close();
        const audiotest::Wav wav = audiotest::ReadWav(path);
        std::remove(path.c_str());
        ASSERT_TRUE(wav.valid);
        int peak = 0;
        for (std::int16_t s : wav.samples) {
            // No absolute value is needed, as the recorded level is constant and positive.
            peak = std::max(peak, static_cast<int>(s));
        }
        EXPECT_NEAR(peak, c.expectedLevel, 2) << (c.music ? "music" : "effect") << " at " << c.volumeScale;
    }
}

}  // namespace

/*
 * The tests open, close and reopen the one audio device that the process shares, and play tones
 * through AudioOutput on it. What was mixed is judged from a WAV recording, read back once the
 * device has been closed or finished. Because the device is static state, each test ends by
 * closing it so that the next can open it with its own settings. Playback runs on in the
 * background, so the tests wait for a music position instead of assuming one.
 */
#include "platform/audio/AudioDevice.h"

#include <cstdio>
#include <cstdlib>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "platform/audio/AudioOutput.h"
#include "tests/platform/audio/AudioTestSupport.h"

namespace {

// The parameter is forceDummy, so the same life cycle runs once with the normal choice of driver
// and once with the dummy driver forced.
class AudioDeviceOpenTest : public testing::TestWithParam<bool> {};

TEST_P(AudioDeviceOpenTest, OpensOnceClosesAndReopens) {
    engine::AudioDeviceSettings settings;
    settings.forceDummy = GetParam();
    ASSERT_TRUE(engine::AudioDevice::Open(settings));
    EXPECT_TRUE(engine::AudioDevice::IsOpen());
    // The generation tells one opened device from the next. A second Open on an open device
    // succeeds and must keep the number, while opening again after Close must change it.
    const int generation = engine::AudioDevice::Generation();
    EXPECT_TRUE(engine::AudioDevice::Open(settings));
    EXPECT_EQ(engine::AudioDevice::Generation(), generation);

    engine::AudioDevice::Close();
    EXPECT_FALSE(engine::AudioDevice::IsOpen());
    // Closing a device that is already closed has to be harmless.
    engine::AudioDevice::Close();

    ASSERT_TRUE(engine::AudioDevice::Open(settings));
    EXPECT_NE(engine::AudioDevice::Generation(), generation);
    engine::AudioDevice::Close();
}

INSTANTIATE_TEST_SUITE_P(RealThenDummyAndForcedDummy, AudioDeviceOpenTest, testing::Values(false, true));

TEST(AudioDeviceTest, FallsBackToTheDummyDriverWhenTheNamedDriverFails) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The result is kept and asserted only after the variable is set again: a failed ASSERT
    // returns at once and would leave the bad driver name for the tests that follow.
    const bool opened = engine::AudioDevice::Open({});
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(engine::AudioDevice::IsOpen());
    engine::AudioDevice::Close();
}

TEST(AudioDeviceTest, RecordsTheMixIntoAWavFile) {
    const std::string path = audiotest::TempPath("mix.wav");
    engine::AudioDeviceSettings settings;
    settings.wavOutPath = path;
    ASSERT_TRUE(engine::AudioDevice::Open(settings));
    {
        // The inner block ends the output's life before the device closes; the reverse order has
        // its own test further down.
        engine::AudioOutput output;
        output.SetClip(audiotest::Tone(2.0f, 0.5f));
        output.Play();
        ASSERT_TRUE(audiotest::WaitUntil([&] { return output.MusicPosition() >= 0.3; }));
    }
    engine::AudioDevice::Close();

    const audiotest::Wav wav = audiotest::ReadWav(path);
    // Deleted before the checks, so a failing one leaves no file behind; the samples are already
    // in memory.
    std::remove(path.c_str());
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.bitsPerSample, 16);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.sampleRate, 44100);
    // Samples are counted across both channels: 0.3 s * 44100 * 2 = 26460.
    ASSERT_GE(wav.samples.size(), static_cast<std::size_t>(0.3 * 44100 * 2));
    int peak = 0;
    for (std::int16_t s : wav.samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    // A 0.5 sine at unity gain peaks near 16384.
    EXPECT_NEAR(peak, 16384, 200);
}

TEST(AudioDeviceTest, EffectsStackedOnTheMusicAreLimitedBelowFullScaleInTheRecording) {
    const std::string path = audiotest::TempPath("stacked.wav");
    engine::AudioDeviceSettings settings;
    settings.wavOutPath = path;
    ASSERT_TRUE(engine::AudioDevice::Open(settings));
    {
        engine::AudioOutput output;
        output.SetClip(audiotest::Tone(2.0f, 0.6f));
        // Held while they start, so that the music and the effects all begin in the same buffer, in phase
        // however the mixing thread is scheduled.
        engine::AudioDevice::SetPaused(true);
        output.Play();
        // Three loud effects at once on top: the plain sum would be 2.4 times full scale.
        for (int i = 0; i < 3; ++i) {
            output.PlayOneShot(audiotest::Tone(1.0f, 0.6f), 1.0f);
        }
        engine::AudioDevice::SetPaused(false);
        ASSERT_TRUE(audiotest::WaitUntil([&] { return output.MusicPosition() >= 0.3; }));
    }
    engine::AudioDevice::Close();

    const audiotest::Wav wav = audiotest::ReadWav(path);
    std::remove(path.c_str());
    ASSERT_TRUE(wav.valid);
    int atFullScale = 0;
    int peak = 0;
    for (std::int16_t s : wav.samples) {
        // The sample is widened to int before abs, so -32768 becomes 32768 and is counted as full
        // scale as well.
        atFullScale += std::abs(static_cast<int>(s)) >= 32767 ? 1 : 0;
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    EXPECT_EQ(atFullScale, 0);
    // Limited, not turned down: the loud part stays near the ceiling. (Scaled to fit, it would peak near
    // 13,600.)
    EXPECT_GT(peak, 28000);
}

TEST(AudioDeviceTest, FinishCompletesTheRecordingAtOnceAndTheNextOpenStartsAFreshDevice) {
    const std::string path = audiotest::TempPath("finished.wav");
    engine::AudioDeviceSettings settings;
    settings.wavOutPath = path;
    ASSERT_TRUE(engine::AudioDevice::Open(settings));
    const int generation = engine::AudioDevice::Generation();
    engine::AudioOutput output;
    output.SetClip(audiotest::Tone(2.0f, 0.5f));
    output.Play();
    ASSERT_TRUE(audiotest::WaitUntil([&] { return output.MusicPosition() >= 0.2; }));
    // Finish has to leave a complete file behind by itself; the recording is read below without
    // any Close in between.
    engine::AudioDevice::Finish();
    EXPECT_FALSE(engine::AudioDevice::IsOpen());
    const audiotest::Wav finished = audiotest::ReadWav(path);
    ASSERT_TRUE(finished.valid);
    EXPECT_GE(finished.samples.size(), static_cast<std::size_t>(0.2 * 44100 * 2));
    // Outputs play nothing on a finished device, though it is still held.
    output.Play();
    EXPECT_FALSE(output.IsPlaying());

    // Open is called straight on the finished device. The new generation shows that it was
    // replaced, not taken up again, and the same output then plays without being given its clip a
    // second time.
    ASSERT_TRUE(engine::AudioDevice::Open({}));
    EXPECT_NE(engine::AudioDevice::Generation(), generation);
    output.Play();
    EXPECT_TRUE(audiotest::WaitUntil([&] { return output.MusicPosition() > 0.05; }));
    engine::AudioDevice::Close();
    std::remove(path.c_str());
}

TEST(AudioDeviceTest, OutputsSurviveTheDeviceClosingAndReopening) {
    ASSERT_TRUE(engine::AudioDevice::Open({}));
    auto earlier = std::make_unique<engine::AudioOutput>();
    earlier->SetClip(audiotest::Tone(2.0f, 0.3f));
    earlier->Play();
    earlier->PlayOneShot(audiotest::Tone(2.0f, 0.3f), 1.0f);
    engine::AudioDevice::Close();
    // The output is destroyed after its device has gone, with music and an effect still started on
    // it. Its clean-up must cope with playback that no longer exists.
    earlier.reset();

    ASSERT_TRUE(engine::AudioDevice::Open({}));
    engine::AudioOutput later;
    later.SetClip(audiotest::Tone(2.0f, 0.3f));
    later.Play();
    EXPECT_TRUE(audiotest::WaitUntil([&] { return later.MusicPosition() > 0.05; }));
    engine::AudioDevice::Close();

    // Used across a reopen, an output converts its clips again for the new device.
    ASSERT_TRUE(engine::AudioDevice::Open({}));
    later.Play();
    later.PlayOneShot(audiotest::Tone(0.5f, 0.3f), 1.0f);
    // Mix_Playing(-1) gives the number of busy mixer channels. It must be exactly one right after
    // the music and one effect were started, so nothing from the earlier device may be counted.
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_TRUE(audiotest::WaitUntil([&] { return later.MusicPosition() > 0.05; }));
    engine::AudioDevice::Close();
}

TEST(AudioDeviceTest, AnUnwritableRecordingPathStillOpensTheDevice) {
    engine::AudioDeviceSettings settings;
    settings.wavOutPath = "/nonexistent-folder/mix.wav";
    // A recording that cannot be written must not cost the game its sound, so Open still reports
    // success.
    EXPECT_TRUE(engine::AudioDevice::Open(settings));
    engine::AudioDevice::Close();
}

}  // namespace

/*
 * Round-trips short 16-bit clips through the writer: samples go to a temporary file, and the test
 * support's reader parses that file again, so the checks rest on what reached the disk. One test
 * reads after Close, one also reads while the writer is still open, and one makes every later call
 * after a failed Open. Temporary files are removed before the parsed results are checked, so a
 * failed check on them leaves no file behind.
 */
#include "platform/audio/WavWriter.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "tests/platform/audio/AudioTestSupport.h"

namespace {

TEST(WavWriterTest, WritesHeaderAndSamplesThatReadBack) {
    const std::string path = audiotest::TempPath("writer.wav");
    engine::WavWriter writer;
    ASSERT_TRUE(writer.Open(path, 22050, 2));
    // The count given to Write is in samples, not stereo frames: 4 + 2 samples make three frames
    // of two channels. The values include both ends of the 16-bit range.
    const std::int16_t first[] = {0, 1, -1, 32767};
    const std::int16_t second[] = {-32768, 1234};
    writer.Write(first, 4);
    writer.Write(second, 2);
    writer.Close();

    const audiotest::Wav wav = audiotest::ReadWav(path);
    std::remove(path.c_str());
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.sampleRate, 22050);
    EXPECT_EQ(wav.bitsPerSample, 16);
    EXPECT_EQ(wav.samples, (std::vector<std::int16_t>{0, 1, -1, 32767, -32768, 1234}));
}

TEST(WavWriterTest, FlushLeavesAValidFileWhileStillWriting) {
    const std::string path = audiotest::TempPath("flush.wav");
    engine::WavWriter writer;
    ASSERT_TRUE(writer.Open(path, 44100, 1));
    const std::int16_t samples[] = {5, 6, 7};
    writer.Write(samples, 3);
    writer.Flush();
    // Read before the second Write, so the three samples must be in the file through Flush alone.
    // The six found at the end show that writing then goes on behind them.
    const audiotest::Wav midway = audiotest::ReadWav(path);
    writer.Write(samples, 3);
    writer.Close();
    const audiotest::Wav done = audiotest::ReadWav(path);
    std::remove(path.c_str());

    EXPECT_TRUE(midway.valid);
    EXPECT_EQ(midway.samples.size(), 3u);
    EXPECT_TRUE(done.valid);
    EXPECT_EQ(done.samples, (std::vector<std::int16_t>{5, 6, 7, 5, 6, 7}));
}

TEST(WavWriterTest, UnwritablePathFailsAndLaterCallsDoNothing) {
    engine::WavWriter writer;
    EXPECT_FALSE(writer.Open("/nonexistent-folder/out.wav", 44100, 2));
    EXPECT_FALSE(writer.IsOpen());
    const std::int16_t samples[] = {1, 2};
    writer.Write(samples, 2);
    writer.Flush();
    writer.Close();
}

}  // namespace

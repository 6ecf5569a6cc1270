/*
 * The tests write 16-bit samples to a file through WavWriter and read them back with a separate
 * parser, checking the header against what was asked for. Open comes first, any number of writes
 * follow, and Close completes the file. The last test builds a float WAV in memory and checks its
 * header fields byte by byte.
 */
#include "platform/audio/WavWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/audio/AudioTestSupport.h"

namespace {

TEST(WavWriterTest, WritesHeaderAndSamplesThatReadBack) {
    const std::string path = audiotest::TempPath("writer.wav");
    engine::WavWriter writer;
    ASSERT_TRUE(writer.Open(path, 22050, 2));
    const std::int16_t first[] = {0, 1, -1, 32767};
    const std::int16_t second[] = {-32768, 1234};
    // The count is in samples, not frames: 4 values in stereo are 2 frames. The two writes must
    // join without a gap.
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
    // Flush must bring the header in line with the data so far, so that a reader sees 3 samples
    // while the writer is still open. It must also leave the writer at the end of the data, or the
    // next write would damage the file.
    writer.Flush();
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
    // After a failed Open these calls have no file to work on; the test passes if they simply
    // return.
    writer.Write(samples, 2);
    writer.Flush();
    writer.Close();
}

}  // namespace

namespace {

TEST(WavWriterTest, AFloatImageDescribesItsSamplesAndClampsThem) {
    // Covers values in range, beyond either end and not a number. They must come out unchanged,
    // clamped to -1 or 1, and as 0.
    const std::vector<float> samples = {0.0f, 0.5f, -2.0f, 3.0f, std::nanf(""), -0.25f};
    const std::vector<unsigned char> image = engine::FloatWavImage(samples, 44100, 2);
    ASSERT_EQ(image.size(), engine::kWavHeaderBytes + samples.size() * 4);
    const unsigned char* h = image.data();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h), 4), "RIFF");
    // A RIFF size leaves out the first 8 bytes, which are the tag and the size field itself.
    EXPECT_EQ(audiotest::U32(h + 4), image.size() - 8);
    EXPECT_EQ(h[20] | h[21] << 8, 3) << "IEEE float";
    EXPECT_EQ(h[22] | h[23] << 8, 2);
    EXPECT_EQ(audiotest::U32(h + 24), 44100u);
    // Bytes per second: 44100 frames * 2 channels * 4 bytes = 352800.
    EXPECT_EQ(audiotest::U32(h + 28), 44100u * 8);
    EXPECT_EQ(h[32] | h[33] << 8, 8) << "block align";
    EXPECT_EQ(h[34] | h[35] << 8, 32);
    EXPECT_EQ(audiotest::U32(h + 40), samples.size() * 4);
    const float expected[] = {0.0f, 0.5f, -1.0f, 1.0f, 0.0f, -0.25f};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        float read = 0.0f;
        // Copied byte by byte because the image is a plain byte buffer; reading it through a float
        // pointer would break aliasing rules.
        std::memcpy(&read, h + engine::kWavHeaderBytes + 4 * i, 4);
        EXPECT_EQ(read, expected[i]) << "sample " << i;
    }
}

}  // namespace

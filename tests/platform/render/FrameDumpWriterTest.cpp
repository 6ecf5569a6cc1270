/*
 * Checks that frames handed to the dump writer end up as correct PNG files, and that a failed
 * write stops the rest. Each test runs twice, once with threads allowed and once with them forced
 * off, and expects the same files both times. The tests draw a recognisable picture per frame,
 * pass it to Write, call Finish or destroy the writer, and only then look at the folder.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "platform/core/StaticState.h"
#include "platform/render/FrameDumpWriter.h"
#include "platform/system/Threads.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/UniqueTempFolder.h"

namespace engine {
namespace {

// Each frame's pixels differ, so a file holding another frame's picture is caught.
void DrawFrame(Image& image, int frame) {
    image.width = 24;
    image.height = 16;
    image.rgba.resize(24 * 16 * 4);
    for (std::size_t i = 0; i < image.rgba.size(); ++i) {
        // The cast wraps modulo 256. The frame's share still differs between frames 0 to 12, as 41
        // is odd: frame 7 starts at 287 - 256 = 31, frame 0 at 0.
        image.rgba[i] = static_cast<std::uint8_t>(i * 3 + static_cast<std::size_t>(frame) * 41);
    }
}

bool HoldsFrame(const std::filesystem::path& path, int frame) {
    Image expected;
    DrawFrame(expected, frame);
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so the decoded buffer has the same layout
    // as Image::rgba.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    // The order matters: the null check and the size comparison come before std::equal, which
    // would otherwise read past a missing or smaller decoded picture.
    const bool same = pixels != nullptr && width == expected.width && height == expected.height &&
                      std::equal(expected.rgba.begin(), expected.rgba.end(), pixels);
    stbi_image_free(pixels);
    return same;
}

// The parameter is true when threads are forced off. Every test gets a new temporary folder, and
// TearDown removes it even after a failed assertion.
class FrameDumpWriterTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ForceNoThreads(GetParam());
        folder = UniqueTempFolder("blockhop_dumps_");
    }
    void TearDown() override {
        StaticState::ResetAll();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path Frame(int frame) const {
        return folder / ("frame_" + std::to_string(frame) + ".png");
    }

    std::filesystem::path folder;
};

TEST_P(FrameDumpWriterTest, EveryFrameLandsInItsOwnFileThoughThePictureIsReusedAtOnce) {
    constexpr int kFrames = 12;
    // One picture is overwritten for each frame while earlier writes may still be waiting, so a
    // writer that kept only a reference to it would save the wrong pixels. It is declared outside
    // the block to outlive the writer.
    Image picture;
    {
        FrameDumpWriter dumps;
        for (int frame = 0; frame < kFrames; ++frame) {
            DrawFrame(picture, frame);
            ASSERT_TRUE(dumps.Write(Frame(frame).string(), picture));
        }
        // Finish has to come before the files are read, because Write returning true means
        // accepted, not yet on disk. The writer takes another frame afterwards.
        EXPECT_TRUE(dumps.Finish());
        for (int frame = 0; frame < kFrames; ++frame) {
            EXPECT_TRUE(HoldsFrame(Frame(frame), frame)) << "frame " << frame;
        }
        // Going away writes what is still waiting.
        DrawFrame(picture, kFrames);
        ASSERT_TRUE(dumps.Write(Frame(kFrames).string(), picture));
    }
    EXPECT_TRUE(HoldsFrame(Frame(kFrames), kFrames));
}

TEST_P(FrameDumpWriterTest, AfterAFailedWriteNothingMoreIsWrittenAndItIsReportedOnce) {
    constexpr int kFrames = 10;
    // Frame 3 goes to a subfolder that is never created, so its write fails while the frames
    // around it have valid paths.
    constexpr int kFailing = 3;
    StderrCapture captured;
    FrameDumpWriter dumps;
    Image picture;
    int accepted = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        DrawFrame(picture, frame);
        const std::filesystem::path path = frame == kFailing ? folder / "gone" / "frame.png" : Frame(frame);
        // Acceptance isn't tied to an exact count, since a writer thread may meet the failure only
        // after later frames were accepted. The test asks just that at least one of the ten was
        // refused.
        accepted += dumps.Write(path.string(), picture) ? 1 : 0;
    }
    EXPECT_FALSE(dumps.Finish());
    // The failure sticks: a valid path is refused even after Finish has reported it.
    EXPECT_FALSE(dumps.Write(Frame(kFrames).string(), picture));
    const std::string log = captured.Finish();

    EXPECT_LT(accepted, kFrames);
    // Frames 0 to 2 must exist. Frames 4 to 9 must not, even those accepted before the failure was
    // noticed.
    for (int frame = 0; frame < kFrames; ++frame) {
        EXPECT_EQ(std::filesystem::exists(Frame(frame)), frame < kFailing) << "frame " << frame;
    }
    std::size_t reports = 0;
    // Each search starts one character after the last hit, so every occurrence of the prefix is
    // counted once.
    for (std::size_t at = log.find("render: "); at != std::string::npos; at = log.find("render: ", at + 1)) {
        ++reports;
    }
    EXPECT_EQ(reports, 1u) << log;
    EXPECT_NE(log.find("gone"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutThreads, FrameDumpWriterTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "MainThreadOnly" : "OnAWriterThread"; });

}  // namespace
}  // namespace engine

/*
 * Checks the PNG writer by reading its files back with stb_image, and by giving it images and
 * paths it must refuse. A generated gradient serves as the picture, and each test works in a
 * temporary folder of its own. A refused write must return false and leave no file behind.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "platform/render/ImageWriter.h"
#include "tests/support/UniqueTempFolder.h"

namespace engine {
namespace {

class ImageWriterTest : public ::testing::Test {
protected:
    void SetUp() override { directory = UniqueTempFolder("blockhop_png_"); }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::filesystem::path directory;
};

// Red follows x, green follows y and blue their sum, so swapped axes or a flipped picture change
// the bytes. Values wrap past 255: at x = 63 red is 441 - 256 = 185.
Image Gradient(int width, int height) {
    Image image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.rgba.insert(image.rgba.end(),
                              {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
                               static_cast<std::uint8_t>(x + y), 255});
        }
    }
    return image;
}

TEST_F(ImageWriterTest, WrittenPngReadsBackWithTheSameSizeAndPixelsTopRowFirst) {
    // Width and height differ and are both odd, so swapping them or assuming an even row length
    // would show up.
    const Image image = Gradient(37, 21);
    const std::string path = (directory / "screenshot.png").string();
    ASSERT_TRUE(ImageWriter::WritePng(path, image));

    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(width, 37);
    EXPECT_EQ(height, 21);
    EXPECT_TRUE(std::equal(image.rgba.begin(), image.rgba.end(), pixels));
    stbi_image_free(pixels);
}

TEST_F(ImageWriterTest, RefusesMalformedImagesAndUnwritablePaths) {
    Image shortImage = Gradient(4, 4);
    // A 4 by 4 RGBA image needs 64 bytes; this one is left with 63.
    shortImage.rgba.pop_back();
    // The negative size comes with 16 bytes, just what a 2 by 2 image needs, so the sign alone
    // must get it refused.
    const struct {
        const char* name;
        std::string path;
        Image image;
    } cases[] = {
        {"empty image", (directory / "a.png").string(), Image{}},
        {"too few bytes", (directory / "b.png").string(), shortImage},
        {"negative size", (directory / "c.png").string(), Image{-2, 2, decltype(Image::rgba)(16)}},
        {"no path", "", Gradient(2, 2)},
        {"missing folder", (directory / "missing" / "d.png").string(), Gradient(2, 2)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ImageWriter::WritePng(c.path, c.image)) << c.name;
        // With an empty path there is no file to look for.
        if (!c.path.empty()) {
            EXPECT_FALSE(std::filesystem::exists(c.path)) << c.name;
        }
    }
}

TEST_F(ImageWriterTest, AFullDiskIsAFailureNotASuccess) {
    // On Linux this device opens normally but fails each write with "no space left". The error may
    // surface only when buffered data is flushed or the file is closed, so a writer that checks
    // just the opening would report success.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    EXPECT_FALSE(ImageWriter::WritePng("/dev/full", Gradient(64, 64)));
    // A writer that deletes its incomplete output must not delete the device node itself.
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

}  // namespace
}  // namespace engine

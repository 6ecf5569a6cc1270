/*
 * Checks that a still capture of the main camera fills a texture held by the caller, reuses its
 * memory while the size stays the same, and refits it when the screen changes. The caller passes
 * the same shared pointer each time: it starts empty, is filled by the first capture and is
 * overwritten by later ones.
 */
#include <gtest/gtest.h>

#include "platform/services/StillCapture.h"
#include "tests/platform/services/CaptureFixture.h"

namespace engine::testing {
namespace {

using StillCaptureTest = CaptureFixture;

TEST_F(StillCaptureTest, LaterCapturesOfOneSizeReuseTheTexture) {
    std::shared_ptr<Image> texture;
    driver->RunFrames(3);
    ASSERT_TRUE(StillCapture::CaptureMainCamera(texture));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 64);
    EXPECT_EQ(texture->height, 96);
    EXPECT_EQ(texture->At(5, 5)[3], 255);
    const Image* first = texture.get();
    const std::uint8_t* firstPixels = texture->rgba.data();
    // Copied out as a number, because the next capture overwrites the pixels it came from.
    const int firstRed = texture->At(32, 48)[0];
    driver->RunSeconds(5.0);
    ASSERT_TRUE(StillCapture::CaptureMainCamera(texture));
    EXPECT_EQ(texture.get(), first) << "the one texture is overwritten";
    EXPECT_EQ(texture->rgba.data(), firstPixels) << "in its own memory: a capture allocates no picture";
    // The fixture's picture grows redder with time, so a rise of more than 20 shows that the
    // pixels are new.
    EXPECT_GT(texture->At(32, 48)[0], firstRed + 20) << "with the later picture";
}

TEST_F(StillCaptureTest, AResizedScreenGetsATextureOfItsNewSize) {
    std::shared_ptr<Image> texture;
    driver->RunFrames(3);
    ASSERT_TRUE(StillCapture::CaptureMainCamera(texture));
    runtime->SetScreenSize(80, 48);
    driver->RunSeconds(5.0);
    ASSERT_TRUE(StillCapture::CaptureMainCamera(texture));
    EXPECT_EQ(texture->width, 80);
    EXPECT_EQ(texture->height, 48);
    // The new picture is smaller, 15,360 bytes against 24,576 for 64 by 96, so an unshrunk buffer
    // would show here.
    EXPECT_EQ(texture->rgba.size(), 80u * 48u * 4u);
    // Every corner shows the camera's picture, none a leftover of the old size.
    const Image fresh = system->RenderCamera(*camera, 80, 48);
    for (const auto& [x, y] : {std::pair{0, 0}, {79, 0}, {0, 47}, {79, 47}}) {
        EXPECT_EQ(texture->At(x, y)[0], fresh.At(x, y)[0]) << x << "," << y;
    }
}

TEST_F(StillCaptureTest, NothingToCaptureWithoutAMainCamera) {
    std::shared_ptr<Image> texture;
    // Destroyed at once, as no frame runs before the capture.
    runtime->DestroyImmediate(cameraObject);
    EXPECT_FALSE(StillCapture::CaptureMainCamera(texture));
    EXPECT_EQ(texture, nullptr);
}

}  // namespace
}  // namespace engine::testing

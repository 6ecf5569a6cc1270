/*
 * Checks still pictures of the main camera, which are requested before a frame and taken after it
 * has run. The tests share a fixture that supplies the runtime, the frame driver, the render
 * system and a camera whose background changes with time. They follow one texture pointer through
 * repeated captures to see when its memory is reused and when a new picture replaces it, and
 * compare the pixels with a direct render of the same camera.
 */
#include <gtest/gtest.h>

#include "platform/capture/StillCapture.h"
#include "tests/platform/capture/CaptureFixture.h"

namespace engine::testing {
namespace {

using StillCaptureTest = CaptureFixture;

// Asks for the picture of the next frame, runs it and takes the picture at its end.
bool CaptureNextFrame(FixedClockDriver& driver, std::shared_ptr<Image>& texture) {
    // A refused request ends here without running a frame, so a caller that gets false cannot tell
    // it from a failed take, but the frame count differs.
    if (!StillCapture::RequestMainCamera()) {
        return false;
    }
    driver.RunFrame();
    return StillCapture::TakeMainCamera(texture);
}

TEST_F(StillCaptureTest, LaterCapturesOfOneSizeReuseTheTexture) {
    std::shared_ptr<Image> texture;
    driver->RunFrames(3);
    ASSERT_TRUE(CaptureNextFrame(*driver, texture));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 64);
    EXPECT_EQ(texture->height, 96);
    EXPECT_EQ(texture->At(5, 5)[3], 255);
    // The object and its pixel buffer are remembered separately: the same Image could still have
    // had its buffer reallocated.
    const Image* first = texture.get();
    const std::uint8_t* firstPixels = texture->rgba.data();
    // Copied as a value, because the next capture overwrites the pixels.
    const int firstRed = texture->At(32, 48)[0];
    // The background colour depends on time, so five seconds give the later picture a visibly
    // different red and show that the texture was really refilled.
    driver->RunSeconds(5.0);
    ASSERT_TRUE(CaptureNextFrame(*driver, texture));
    EXPECT_EQ(texture.get(), first) << "the one texture is overwritten";
    EXPECT_EQ(texture->rgba.data(), firstPixels) << "in its own memory: a capture allocates no picture";
    EXPECT_GT(texture->At(32, 48)[0], firstRed + 20) << "with the later picture";
    EXPECT_FALSE(StillCapture::TakeMainCamera(texture)) << "each picture is taken once";
}

TEST_F(StillCaptureTest, APictureIsTheFrameItWasAskedInAndNothingWaitsBeforeIt) {
    std::shared_ptr<Image> texture;
    driver->RunFrames(3);
    ASSERT_TRUE(StillCapture::RequestMainCamera());
    // A take that comes too early returns false and leaves the pointer null, yet must not use up
    // the request, which is still answered after the frame.
    EXPECT_FALSE(StillCapture::TakeMainCamera(texture)) << "the frame is not drawn yet";
    EXPECT_EQ(texture, nullptr);
    driver->RunFrame();
    // What the main camera alone draws now is that frame's picture.
    const Image fresh = system->RenderCamera(*camera, 64, 96);
    ASSERT_TRUE(StillCapture::TakeMainCamera(texture));
    EXPECT_EQ(texture->rgba, fresh.rgba);
}

TEST_F(StillCaptureTest, ThePictureMemoryMadeAheadIsWhatTheCaptureFills) {
    std::shared_ptr<Image> texture;
    ASSERT_TRUE(StillCapture::MakePictureMemory(texture));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 64);
    EXPECT_EQ(texture->height, 96);
    EXPECT_EQ(texture->rgba.size(), 64u * 96u * 4u);
    const Image* made = texture.get();
    const std::uint8_t* memory = texture->rgba.data();
    // The second call finds a picture that already fits 64 × 96 and must leave the pointer alone.
    ASSERT_TRUE(StillCapture::MakePictureMemory(texture));
    EXPECT_EQ(texture.get(), made) << "a picture of the size is kept";
    driver->RunFrames(3);
    ASSERT_TRUE(CaptureNextFrame(*driver, texture));
    EXPECT_EQ(texture.get(), made);
    EXPECT_EQ(texture->rgba.data(), memory);
    EXPECT_EQ(texture->rgba, system->RenderCamera(*camera, 64, 96).rgba) << "filled with the frame";
    // After a resize the memory made is of the new size.
    system->SetSize(80, 48);
    ASSERT_TRUE(StillCapture::MakePictureMemory(texture));
    EXPECT_NE(texture.get(), made);
    EXPECT_EQ(texture->width, 80);
    EXPECT_EQ(texture->height, 48);
}

TEST_F(StillCaptureTest, APictureIsOpaqueWhateverAlphaTheFrameHas) {
    // A sky or a clear with alpha below 1 leaves it in the frame; a picture shows the colours alone.
    cameraObject->GetComponent<TimeColoredBackground>()->alpha = 0.25f;
    std::shared_ptr<Image> texture;
    driver->RunFrames(3);
    ASSERT_TRUE(CaptureNextFrame(*driver, texture));
    std::size_t notOpaque = 0;
    // Starts at the first alpha byte and steps by whole pixels, four bytes each.
    for (std::size_t i = 3; i < texture->rgba.size(); i += 4) {
        notOpaque += texture->rgba[i] != 255 ? 1 : 0;
    }
    EXPECT_EQ(notOpaque, 0u);
    // The sRGB curve takes 0.25 to about 0.537, or 137 of 255, which is within the tolerance of 2.
    // Colours multiplied by the alpha of 0.25 would come out far darker.
    EXPECT_NEAR(texture->At(10, 10)[1], 136, 2) << "the colours stay (green 0.25, encoded)";
}

TEST_F(StillCaptureTest, AResizedScreenGetsATextureOfItsNewSize) {
    std::shared_ptr<Image> texture;
    driver->RunFrames(3);
    ASSERT_TRUE(CaptureNextFrame(*driver, texture));
    const Image* old = texture.get();
    // Both the runtime and the render system are told the new size before the next frame is drawn.
    runtime->SetScreenSize(80, 48);
    system->SetSize(80, 48);
    driver->RunSeconds(5.0);
    ASSERT_TRUE(CaptureNextFrame(*driver, texture));
    EXPECT_NE(texture.get(), old) << "a new picture";
    EXPECT_EQ(texture->width, 80);
    EXPECT_EQ(texture->height, 48);
    EXPECT_EQ(texture->rgba.size(), 80u * 48u * 4u);
    // Every corner shows the camera's picture, none a leftover of the old size.
    const Image fresh = system->RenderCamera(*camera, 80, 48);
    // The last valid pixel of 80 × 48 is 79, 47. Corners would show a wrong row length or rows
    // left unfilled.
    for (const auto& [x, y] : {std::pair{0, 0}, {79, 0}, {0, 47}, {79, 47}}) {
        EXPECT_EQ(texture->At(x, y)[0], fresh.At(x, y)[0]) << x << "," << y;
    }
}

TEST_F(StillCaptureTest, NothingToCaptureWithoutAMainCamera) {
    std::shared_ptr<Image> texture;
    // The camera goes before the request, so the request itself is refused; the take after the
    // next frame must then find nothing and leave the pointer null.
    runtime->DestroyImmediate(cameraObject);
    EXPECT_FALSE(StillCapture::RequestMainCamera());
    driver->RunFrame();
    EXPECT_FALSE(StillCapture::TakeMainCamera(texture));
    EXPECT_EQ(texture, nullptr);
}

}  // namespace
}  // namespace engine::testing

/*
 * Renders small scenes through a real GL context and judges the renderer by the pixels that come
 * back. Most tests build a frame from a front camera and a few boxes, draw it offscreen or into
 * the window, and compare chosen pixels with a computed colour or with a second render. Others
 * follow state that lasts between frames: the hook after the main camera, warm-up passes, queued
 * read-backs, the render scale and mesh handles. Window pixels are read before the buffers are
 * swapped, since their content is undefined afterwards.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <SDL.h>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "tests/platform/render/RenderFixture.h"

namespace engine::testing {
namespace {

using RendererTest = RenderFixture;

constexpr int kSize = 64;

// Rim light and shadows are switched off so that a surface's colour depends only on ambient and
// direct light. Tests that need shadows turn them on again.
RenderFrame FrontView(const CameraView& camera) {
    RenderFrame frame;
    frame.cameras.push_back(camera);
    frame.lighting.rim = 0.0f;
    frame.shadow.enabled = false;
    return frame;
}

CameraView FrontCamera() {
    return RenderFixture::LookAt({0, 0, 5}, {0, 0, 0});
}

// One light direction with the share of direct light expected on a face whose normal is +z. The
// share is the cosine between that normal and the reversed direction, held at 0 when the light
// comes from behind the face.
struct LightingCase {
    const char* name;
    glm::vec3 lightDirection;
    /// How much of the light reaches the face turned to the camera.
    float facing;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const LightingCase& c, std::ostream* os) {
    *os << c.name;
}

class LitBoxTest : public RenderFixture, public ::testing::WithParamInterface<LightingCase> {};

// Recomputes the lighting on the CPU for the box's front face and compares it with the centre
// pixel, then checks the sky gradient in the four corners, which the box doesn't reach.
TEST_P(LitBoxTest, CentreShowsTheBoxColourTimesLightingAndCornersShowTheSky) {
    const LightingCase& c = GetParam();
    RenderFrame frame = FrontView(FrontCamera());
    frame.lighting.direction = c.lightDirection;
    const glm::vec4 color(0.6f, 0.3f, 0.15f, 1.0f);
    frame.items.push_back(Box({0, 0, 0}, glm::vec3(2.0f), color));

    const Image image = renderer->RenderToImage(frame, kSize, kSize);
    ASSERT_EQ(image.width, kSize);

    const Lighting& light = frame.lighting;
    // The front face's normal is horizontal, halfway between up and down, so it receives equal
    // parts of sky and ground ambient.
    const glm::vec3 ambient = 0.5f * (light.ambientSky + light.ambientGround);
    // At 60 degrees the light's z is -0.5, so half of its intensity is added. The two cases with a
    // share of 0 must show ambient light alone.
    const glm::vec3 expected = glm::vec3(color) * (ambient + light.color * light.intensity * c.facing);
    EXPECT_LE(MaxDifference(Centre(image), Shown(expected)), 3.0f) << c.name;

    const CameraView& camera = frame.cameras[0];
    for (int x : {0, kSize - 1}) {
        EXPECT_LE(MaxDifference(Pixel(image, x, 0), Shown(camera.skyTop)), 4.0f);
        EXPECT_LE(MaxDifference(Pixel(image, x, kSize - 1), Shown(camera.skyBottom)), 4.0f);
    }
    // Guards the corner checks: if the sky's top and bottom looked alike, a picture upside down
    // would pass them.
    EXPECT_GT(MaxDifference(Pixel(image, 0, 0), Pixel(image, 0, kSize - 1)), 50.0f);
}

INSTANTIATE_TEST_SUITE_P(Lights, LitBoxTest,
                         ::testing::Values(LightingCase{"HeadOn", {0, 0, -1}, 1.0f},
                                           LightingCase{
                                               "At60Degrees", {0, -std::sqrt(3.0f) / 2, -0.5f}, 0.5f},
                                           LightingCase{"GrazingFromAbove", {0, -1, 0}, 0.0f},
                                           LightingCase{"FromBehind", {0, 0, 1}, 0.0f}),
                         [](const auto& test) { return std::string(test.param.name); });

// The vertex colour (0.5, 1, 1) times the item colour (1, 0.5, 1) is (0.5, 0.5, 1). The reference
// gets the same result from the white cube with that product as its item colour.
TEST_F(RendererTest, ItemColourMultipliesVertexColours) {
    MeshData tintedMesh = UnitBox();
    for (glm::vec4& c : tintedMesh.colors) {
        c = {0.5f, 1.0f, 1.0f, 1.0f};
    }
    DrawItem tinted = Box({0, 0, 0}, glm::vec3(2.0f), {1.0f, 0.5f, 1.0f, 1.0f});
    tinted.mesh = renderer->UploadMesh(tintedMesh);
    RenderFrame frame = FrontView(FrontCamera());
    frame.items.push_back(tinted);
    const glm::vec3 product = Centre(renderer->RenderToImage(frame, kSize, kSize));

    frame.items[0] = Box({0, 0, 0}, glm::vec3(2.0f), {0.5f, 0.5f, 1.0f, 1.0f});
    const glm::vec3 reference = Centre(renderer->RenderToImage(frame, kSize, kSize));
    EXPECT_LE(MaxDifference(product, reference), 1.0f);
    // Makes sure the colour under test is really visible; two equally black pictures would also
    // match.
    EXPECT_GT(reference.b, reference.r + 40.0f);
}

TEST_F(RendererTest, ItemsOnLayersOutsideTheCullingMaskAreAbsent) {
    RenderFrame empty = FrontView(FrontCamera());
    // The bare sky is the baseline: a box counts as drawn when the centre pixel moves more than 10
    // away from it.
    const glm::vec3 sky = Centre(renderer->RenderToImage(empty, kSize, kSize));

    struct Case {
        int layer;
        std::uint32_t mask;
        bool drawn;
    };
    // An item is drawn when the mask has the bit of its layer. Layers 40 and -1 have no bit in a
    // 32-bit mask and must stay hidden even when all bits are set; shifting by such a number would
    // be undefined in C++.
    const Case cases[] = {{0, 0xFFFFFFFFu, true},   {5, 1u << 5, true},       {5, ~(1u << 5), false},
                          {31, 1u << 31, true},     {31, 0x7FFFFFFFu, false}, {3, 0u, false},
                          {40, 0xFFFFFFFFu, false}, {-1, 0xFFFFFFFFu, false}};
    for (const Case& c : cases) {
        RenderFrame frame = empty;
        frame.cameras[0].cullingMask = c.mask;
        frame.items.push_back(Box({0, 0, 0}, glm::vec3(2.0f), {0.2f, 0.8f, 0.2f, 1.0f}, c.layer));
        const bool drawn = MaxDifference(Centre(renderer->RenderToImage(frame, kSize, kSize)), sky) > 10.0f;
        EXPECT_EQ(drawn, c.drawn) << "layer " << c.layer << " mask " << std::hex << c.mask;
    }
}

// Each camera sees one box through its culling mask, so the two can overlap on screen without
// sharing a layer.
TEST_F(RendererTest, LaterCameraClearingDepthOnlyDrawsOverTheFirst) {
    RenderFrame frame = FrontView(FrontCamera());
    frame.cameras[0].cullingMask = 1u << 0;
    CameraView overlay = FrontCamera();
    overlay.clear = ClearMode::DepthOnly;
    overlay.cullingMask = 1u << 1;
    frame.cameras.push_back(overlay);
    // The overlay's box lies behind the main camera's, yet wins because depth was cleared.
    frame.items.push_back(Box({0, 0, 0}, glm::vec3(2.0f), {1, 0, 0, 1}, 0));
    // Its front face is at z = -1, behind the red box's at z = 1. If the first camera's depth
    // survived, red would hide it.
    frame.items.push_back(Box({0, 0, -2}, glm::vec3(2.0f), {0, 0, 1, 1}, 1));
    const Image image = renderer->RenderToImage(frame, kSize, kSize);
    const glm::vec3 centre = Centre(image);
    EXPECT_GT(centre.b, 60.0f);
    EXPECT_LT(centre.r, 5.0f);
    // Around the overlay's box the first camera's sky survives.
    EXPECT_LE(MaxDifference(Pixel(image, 0, 0), Shown(frame.cameras[0].skyTop)), 4.0f);
}

// The share of a row (or column) through the picture's middle that a red box covers.
float RedShare(const Image& image, bool across) {
    const int count = across ? image.width : image.height;
    int red = 0;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 p = across ? RenderFixture::Pixel(image, i, image.height / 2)
                                   : RenderFixture::Pixel(image, image.width / 2, i);
        // The comparison binds tighter than the conditional, so this adds 1 for a pixel that is
        // strongly red and has little green. The sky's high green or blue keeps it out of the
        // count.
        red += p.r > 150.0f && p.g < 60.0f ? 1 : 0;
    }
    return static_cast<float>(red) / static_cast<float>(count);
}

// Measures the box's share of the picture in a square render first, then compares other target
// shapes with it. Shares, unlike pixel counts, can be compared between targets of different size.
TEST_F(RendererTest, ACameraWithAFitAspectKeepsItsWidthOnTallerTargetsAndItsHeightOnWiderOnes) {
    RenderFrame frame = FrontView(FrontCamera());
    frame.cameras[0].fieldOfView = 40.0f;
    frame.items.push_back(Box({0, 0, 0}, glm::vec3(1.0f), {1, 0, 0, 1}));
    const Image square = renderer->RenderToImage(frame, kSize, kSize);
    const float width = RedShare(square, true);
    const float height = RedShare(square, false);
    // The front face is 4.5 units away, where a 40 degree field is 2 * 4.5 * tan(20) = 3.28 units
    // wide. The unit box then covers about 0.305 of it, clearly more than 0.2.
    ASSERT_GT(width, 0.2f);
    struct Case {
        float fitAspect;
        int w;
        int h;
        bool across;  // which share the case compares with the square's
        bool kept;    // the same share as in the square
    };
    // With no fit, a 32 by 128 target sees only 3.28 / 4 = 0.82 units across, less than the box's
    // width, so the box fills the row.
    const Case cases[] = {
        {1.0f, 32, 128, true, true},    // taller than the fit: the width is kept
        {0.0f, 32, 128, true, false},   // no fit: the vertical field holds and the box fills more
        {1.0f, 128, 64, false, true},   // wider: the vertical field holds as before
        {0.25f, 32, 128, false, true},  // exactly at the fit aspect: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fitAspect) + " at " + std::to_string(c.w) + "x" + std::to_string(c.h));
        frame.cameras[0].fitAspect = c.fitAspect;
        const float share = RedShare(renderer->RenderToImage(frame, c.w, c.h), c.across);
        const float expected = c.across ? width : height;
        if (c.kept) {
            // The tolerance is 2.5 pixels of the measured side, for example 2.5 / 32 = 0.078,
            // because box edges land on whole pixels.
            EXPECT_NEAR(share, expected, 2.5f / static_cast<float>(c.across ? c.w : c.h));
        } else {
            EXPECT_GT(share, expected + 0.2f);
        }
    }
}

TEST_F(RendererTest, SolidColourClearFillsTheViewportOnly) {
    RenderFrame frame = FrontView(FrontCamera());
    CameraView right = FrontCamera();
    right.clear = ClearMode::SolidColor;
    right.clearColor = {0.0f, 1.0f, 0.0f, 1.0f};
    // The viewport is given in fractions of the target as x, y, width and height, so this is the
    // right half.
    right.viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    frame.cameras.push_back(right);
    const Image image = renderer->RenderToImage(frame, kSize, kSize);
    // Channels of exactly 0 or 1 come out the same before and after display encoding, so the clear
    // colour can be compared directly.
    EXPECT_LE(MaxDifference(Pixel(image, kSize - 1, kSize / 2), {0, 255, 0}), 1.0f);
    EXPECT_GT(MaxDifference(Pixel(image, 0, kSize / 2), {0, 255, 0}), 50.0f);
}

// The sizes include a single pixel, an odd width and height, and a target larger than the window,
// so the result can't depend on the window's size or on even rows.
TEST_F(RendererTest, RenderToImageReturnsTheRequestedSizeTopRowFirst) {
    const struct {
        int width;
        int height;
    } sizes[] = {{1, 1}, {64, 32}, {37, 101}, {540, 960}};
    RenderFrame frame = FrontView(FrontCamera());
    for (const auto& size : sizes) {
        const Image image = renderer->RenderToImage(frame, size.width, size.height);
        ASSERT_EQ(image.width, size.width);
        ASSERT_EQ(image.height, size.height);
        ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(size.width) * size.height * 4);
        // In a very low picture the top pixel covers much of the sky gradient and isn't close to
        // skyTop. Of the sizes here this skips only the 1 by 1 image.
        if (size.height > 8) {
            EXPECT_LE(MaxDifference(Pixel(image, 0, 0), Shown(frame.cameras[0].skyTop)), 4.0f) << size.width;
        }
    }
}

// Zero and negative sizes must give an empty image rather than an allocation or a GL call with a
// bad size.
TEST_F(RendererTest, RenderToImageRejectsEmptySizes) {
    RenderFrame frame = FrontView(FrontCamera());
    for (const glm::ivec2 size : {glm::ivec2(0, 10), glm::ivec2(10, 0), glm::ivec2(-4, 4)}) {
        const Image image = renderer->RenderToImage(frame, size.x, size.y);
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.rgba.empty());
    }
}

TEST_F(RendererTest, BackbufferHoldsTheLastWindowFrameEvenAfterOffscreenRenders) {
    // Before the first window frame there is nothing to read, and the result is an empty image.
    EXPECT_TRUE(renderer->ReadBackbuffer().rgba.empty());
    RenderFrame frame = FrontView(FrontCamera());
    frame.items.push_back(Box({0, 0, 0}, glm::vec3(2.0f), {0.3f, 0.5f, 0.9f, 1.0f}));
    renderer->Render(frame, window->Size());
    window->SwapBuffers();

    // This frame has no box, so reading it by mistake would give different bytes. Rendering it at
    // the window's size means that only the content can tell the two apart.
    RenderFrame other = FrontView(FrontCamera());
    const Image offscreen = renderer->RenderToImage(other, window->Size().x, window->Size().y);
    const Image shown = renderer->ReadBackbuffer();
    // Drawing the same frame offscreen gives the expected bytes. The comparison is exact, so both
    // paths must draw identically.
    const Image expected = renderer->RenderToImage(frame, window->Size().x, window->Size().y);
    ASSERT_EQ(shown.width, window->Size().x);
    ASSERT_EQ(shown.height, window->Size().y);
    EXPECT_EQ(shown.rgba, expected.rgba);
    EXPECT_NE(shown.rgba, offscreen.rgba);
}

// The window's own pixels, read through the driver the way a reader before the copy shader did: bottom
// row first, turned on the CPU.
Image ReadWindowPixels(glm::ivec2 size) {
    using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
    using BindFramebuffer = void (*)(unsigned, unsigned);
    const auto readPixels = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
    const auto bindFramebuffer =
        reinterpret_cast<BindFramebuffer>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    constexpr unsigned kReadFramebuffer = 0x8CA8;
    constexpr unsigned kRgba = 0x1908;
    constexpr unsigned kUnsignedByte = 0x1401;
    Image image;
    image.width = size.x;
    image.height = size.y;
    // A row of four-byte pixels is a multiple of 4, which fits OpenGL's default pack alignment, so
    // the rows follow each other without padding.
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> bottomUp(row * size.y);
    // Framebuffer 0 is the window's own. Only the read binding changes, and the draw binding stays
    // as the renderer left it.
    bindFramebuffer(kReadFramebuffer, 0);
    readPixels(0, 0, size.x, size.y, kRgba, kUnsignedByte, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    for (int y = 0; y < size.y; ++y) {
        // The picture's row 0 is copied from row size.y - 1 of the buffer, and the last row from
        // row 0.
        std::copy_n(bottomUp.data() + row * (size.y - 1 - y), row, image.rgba.data() + row * y);
    }
    return image;
}

TEST_F(RendererTest, TheWindowShowsTheFramePixelForPixelAndTheReadBackTurnsItTopRowFirst) {
    // A box in the upper left corner only: any flip or shift of either copy changes the bytes.
    RenderFrame frame = FrontView(FrontCamera());
    frame.items.push_back(Box({-1.2f, 1.2f, 0}, glm::vec3(1.0f), {0.9f, 0.2f, 0.1f, 1.0f}));
    // The same image is passed in both rounds, so the second read has to replace the first one's
    // pixels completely.
    Image reused;
    for (int round = 0; round < 2; ++round) {
        // The green value changes between rounds, so a read-back that returned the previous frame
        // would fail in the second.
        frame.items[0].color.g = round == 0 ? 0.2f : 0.7f;
        renderer->Render(frame, window->Size());
        // This must run before SwapBuffers, while the window's back buffer still holds the frame
        // just drawn.
        const Image shown = ReadWindowPixels(window->Size());
        ASSERT_TRUE(renderer->ReadBackbuffer(reused));
        ASSERT_EQ(reused.width, shown.width);
        ASSERT_EQ(reused.height, shown.height);
        EXPECT_EQ(reused.rgba, shown.rgba) << "round " << round;
        // The box is up and to the left; its mirror images across either axis show the sky.
        const glm::vec3 corner = Pixel(reused, 20, 20);
        EXPECT_GT(corner.r, 150.0f);
        EXPECT_LT(corner.b, 100.0f);
        // In a 64 pixel window, 64 - 20 = 44 mirrors the box's position. Sky there means that the
        // picture is flipped in neither direction.
        EXPECT_GT(Pixel(reused, 44, 20).b, 120.0f);
        EXPECT_GT(Pixel(reused, 20, 44).b, 120.0f);
        window->SwapBuffers();
    }
}

// Draws the same frame before and after the warm-up and demands equal bytes, so bindings, blend
// state or textures left behind by it would show. The shadow and the half-transparent box widen
// the range of passes in that comparison.
TEST_F(RendererTest, TheWarmUpLeavesNothingAFrameShowsAndKeepsTheHook) {
    RenderFrame frame = FrontView(FrontCamera());
    frame.shadow.enabled = true;
    frame.items.push_back(Box({-0.6f, 0.3f, 0}, glm::vec3(1.0f), {0.9f, 0.2f, 0.1f, 1.0f}));
    frame.items.push_back(Box({0.5f, -0.2f, 1.0f}, glm::vec3(0.8f), {0.1f, 0.8f, 0.3f, 0.5f}));
    renderer->Render(frame, window->Size());
    const Image before = renderer->ReadBackbuffer();
    int calls = 0;
    // The hook is set before the warm-up, so the one call counted after the next frame shows both
    // that the warm-up didn't run it and that it wasn't dropped.
    renderer->SetAfterMainCamera([&](Renderer&) { ++calls; });
    renderer->WarmUp(window->Size());
    EXPECT_EQ(calls, 0) << "the warm-up is no frame of the game's";
    EXPECT_TRUE(renderer->IsMeshValid(box));
    renderer->Render(frame, window->Size());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(renderer->ReadBackbuffer().rgba, before.rgba) << "no state of the warm-up reaches the frame";
    EXPECT_EQ(ReadWindowPixels(window->Size()).rgba, before.rgba) << "and the window shows that frame";
}

// Runs the warm-up piece by piece between two equal frames, as a game would while it is already on
// screen. After each piece the last frame must still be readable and the picture request still
// waiting.
TEST_F(RendererTest, WarmUpPiecesBetweenFramesChangeNoPixelAndLeaveTheGamesHookAndPictureAlone) {
    RenderFrame frame = FrontView(FrontCamera());
    frame.shadow.enabled = true;
    frame.items.push_back(Box({-0.6f, 0.3f, 0}, glm::vec3(1.0f), {0.9f, 0.2f, 0.1f, 1.0f}));
    frame.items.push_back(Box({0.5f, -0.2f, 1.0f}, glm::vec3(0.8f), {0.1f, 0.8f, 0.3f, 0.5f}));
    renderer->WarmUpFirstFrame(window->Size());
    renderer->Render(frame, window->Size());
    const Image before = renderer->ReadBackbuffer();
    // Kept next to the read-back because the two take different paths: this one reads the window
    // itself, the other goes through the renderer.
    const Image shownBefore = ReadWindowPixels(window->Size());
    int calls = 0;
    renderer->SetAfterMainCamera([&](Renderer&) { ++calls; });
    // Asked for in a frame, served by the next: the pieces between them must leave it waiting.
    renderer->RequestMainCameraPicture();
    // Read before the loop, so the announced number can be compared with the pieces actually run.
    const int left = renderer->WarmUpsLeft();
    EXPECT_GT(left, 0);
    int pieces = 0;
    // WarmUpNext returns true for each piece it runs and false once none is left, which ends the
    // loop.
    while (renderer->WarmUpNext(window->Size())) {
        ++pieces;
        EXPECT_EQ(renderer->ReadBackbuffer().rgba, before.rgba) << "the last frame, after piece " << pieces;
        EXPECT_EQ(renderer->MainCameraPictureSize(), glm::ivec2(0)) << "no picture before its frame";
    }
    EXPECT_EQ(pieces, left);
    EXPECT_EQ(renderer->WarmUpsLeft(), 0);
    // Waits up to five seconds for the drawing issued so far, so the window is compared after the
    // pieces are done.
    EXPECT_TRUE(renderer->WaitForDrawing(std::chrono::seconds(5)));
    EXPECT_EQ(calls, 0) << "the pieces are no frames of the game's";
    EXPECT_EQ(ReadWindowPixels(window->Size()).rgba, shownBefore.rgba) << "the window shows the last frame";

    renderer->Render(frame, window->Size());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(renderer->ReadBackbuffer().rgba, before.rgba) << "no state of the pieces reaches the frame";
    ASSERT_EQ(renderer->MainCameraPictureSize(), window->Size());
    Image picture;
    ASSERT_TRUE(renderer->TakeMainCameraPicture(picture));
    // The frame has one camera, so the main camera's picture and a full offscreen render of the
    // frame must be the same bytes.
    const Image mainCamera = renderer->RenderToImage(frame, window->Size().x, window->Size().y);
    EXPECT_EQ(picture.rgba, mainCamera.rgba) << "the picture is the frame's own";
    // The first frame came after WarmUpFirstFrame but before the other pieces, so its blended box
    // had to build its own pass. The second frame adds nothing to the count.
    EXPECT_EQ(renderer->ColdPasses(), 1) << "the blended box only, drawn before its piece";
}

// Each kind of pass a frame draws before the warm-up reached it is counted once, as the frame that
// built it: the frame here draws them all (a blended item, the blur, a scaled read in the hook, the
// main-camera picture).
TEST_F(RendererTest, PassesAFrameDrawsBeforeTheirWarmUpAreCountedOnceEach) {
    struct Case {
        const char* warmUp;
        int cold;
    };
    // The counts fall as more is warmed up: the first-frame step covers one of the five passes,
    // two further pieces cover two more, and the full warm-up leaves none.
    for (const Case c :
         {Case{"none", 5}, Case{"first frame", 4}, Case{"first frame and two pieces", 2}, Case{"all", 0}}) {
        // Each case needs a renderer of its own, because the passes already built and their count
        // stay with the renderer.
        std::unique_ptr<Renderer> fresh = Renderer::Create();
        ASSERT_NE(fresh, nullptr);
        RenderFrame frame = FrontView(FrontCamera());
        frame.cameras[0].blur = true;
        frame.items.push_back(Box({0.5f, -0.2f, 1.0f}, glm::vec3(0.8f), {0.1f, 0.8f, 0.3f, 0.5f}));
        // Box fills in a handle from the fixture's renderer, which means nothing to this one, so
        // the cube is uploaded again and the handle replaced.
        frame.items.back().mesh = fresh->UploadMesh(UnitBox());
        const std::string warmUp = c.warmUp;
        if (warmUp == "all") {
            fresh->WarmUp(window->Size());
        } else if (warmUp != "none") {
            fresh->WarmUpFirstFrame(window->Size());
            if (warmUp == "first frame and two pieces") {
                fresh->WarmUpNext(window->Size());
                fresh->WarmUpNext(window->Size());
            }
        }
        fresh->SetAfterMainCamera([](Renderer& r) { r.ReadTarget(16, 8); });
        // The second round draws the same passes again and must not raise the count. Each round
        // asks for the picture anew, since a request serves one frame.
        for (int round = 0; round < 2; ++round) {
            fresh->RequestMainCameraPicture();
            fresh->Render(frame, window->Size());
            Image picture;
            EXPECT_TRUE(fresh->TakeMainCameraPicture(picture));
        }
        EXPECT_EQ(fresh->ColdPasses(), c.cold) << c.warmUp;
    }
}

// The only box is on the overlay's layer, so its red shows whether a picture was taken before or
// after the overlay was drawn.
TEST_F(RendererTest, HookRunsOnceAfterTheMainCameraAndSeesItsOutputOnly) {
    RenderFrame frame = FrontView(FrontCamera());
    frame.cameras[0].cullingMask = 1u << 0;
    CameraView overlay = FrontCamera();
    overlay.clear = ClearMode::DepthOnly;
    overlay.cullingMask = 1u << 1;
    frame.cameras.push_back(overlay);
    frame.items.push_back(Box({0, 0, 0}, glm::vec3(2.0f), {1, 0, 0, 1}, 1));

    int calls = 0;
    Image seen;
    Image scaled;
    // The hook captures locals by reference, so no window frame may be drawn through this renderer
    // once they are out of scope.
    renderer->SetAfterMainCamera([&](Renderer& r) {
        ++calls;
        seen = r.ReadTarget();
        scaled = r.ReadTarget(16, 8);
    });
    renderer->Render(frame, window->Size());
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(seen.width, window->Size().x);
    RenderFrame mainOnly = frame;
    // Without the overlay the offscreen render shows what the main camera alone draws, which is
    // what the hook should have seen.
    mainOnly.cameras.pop_back();
    const Image sky = renderer->RenderToImage(mainOnly, window->Size().x, window->Size().y);
    EXPECT_LE(MaxDifference(Centre(seen), Centre(sky)), 1.0f) << "the overlay's red box is not drawn yet";
    EXPECT_EQ(scaled.width, 16);
    EXPECT_EQ(scaled.height, 8);
    // The finished frame does contain the red box, so its absence in the hook comes from timing
    // and not from a box that was never drawn.
    EXPECT_GT(Centre(renderer->ReadBackbuffer()).r, 100.0f);

    renderer->RenderToImage(frame, 32, 32);
    EXPECT_EQ(calls, 1) << "offscreen renders do not feed the hook";
    // The frame has two cameras, so index 5 names none of them. The frame is still drawn, but the
    // hook has no main camera to follow.
    frame.mainCamera = 5;
    renderer->Render(frame, window->Size());
    EXPECT_EQ(calls, 1);
}

// The bilinear sample of `image` at pixel coordinates (x, y) (pixel centres at +0.5), edges clamped.
glm::vec3 Bilinear(const Image& image, float x, float y) {
    // Subtracting 0.5 turns coordinates with centres at +0.5 into pixel indices. At x = 1.33 this
    // gives 0.83, so pixel 0 weighs 0.17 and pixel 1 weighs 0.83.
    const float sx = std::clamp(x - 0.5f, 0.0f, static_cast<float>(image.width - 1));
    const float sy = std::clamp(y - 0.5f, 0.0f, static_cast<float>(image.height - 1));
    // The cast truncates towards zero, which equals rounding down here because the clamp has
    // removed negative values.
    const int x0 = static_cast<int>(sx);
    const int y0 = static_cast<int>(sy);
    // On the last column x0 + 1 would lie outside the image. The second sample then repeats the
    // first, and its weight is 0 anyway.
    const int x1 = std::min(x0 + 1, image.width - 1);
    const int y1 = std::min(y0 + 1, image.height - 1);
    const float fx = sx - static_cast<float>(x0);
    const float fy = sy - static_cast<float>(y0);
    const glm::vec3 top =
        glm::mix(RenderFixture::Pixel(image, x0, y0), RenderFixture::Pixel(image, x1, y0), fx);
    const glm::vec3 bottom =
        glm::mix(RenderFixture::Pixel(image, x0, y1), RenderFixture::Pixel(image, x1, y1), fx);
    return glm::mix(top, bottom, fy);
}

// Takes a full and a scaled read of the same target inside one hook call, then repeats the scaling
// on the CPU from the full one. The expected result is a four-pixel blend, not an average over the
// whole covered area.
TEST_F(RendererTest, AScaledReadSamplesTheTargetBilinearAtEachPixelCentre) {
    // Stripes of two widths: any shift, flip or stretch of the scaled copy moves their edges.
    RenderFrame frame = FrontView(FrontCamera());
    for (int i = -6; i < 6; ++i) {
        // For negative odd i the remainder is -1, not 1, so the test against 0 keeps the stripes
        // alternating across the middle.
        const float shade = i % 2 == 0 ? 0.95f : 0.05f;
        frame.items.push_back(
            Box({0.37f * i, 0.0f, 0.0f}, {0.37f, 4.0f, 0.5f}, {shade, 0.5f, 1.0f - shade, 1.0f}));
        frame.items.push_back(Box({0.0f, 0.61f * i, 1.0f}, {0.3f, 0.61f, 0.5f}, {shade, shade, shade, 1.0f}));
    }
    Image full;
    Image scaled;
    renderer->SetAfterMainCamera([&](Renderer& r) {
        full = r.ReadTarget();
        scaled = r.ReadTarget(24, 40);
    });
    renderer->Render(frame, window->Size());
    // Removes the hook, which would otherwise overwrite both images in a later frame.
    renderer->SetAfterMainCamera(nullptr);
    ASSERT_EQ(scaled.width, 24);
    ASSERT_EQ(scaled.height, 40);
    const float sx = static_cast<float>(full.width) / 24.0f;
    const float sy = static_cast<float>(full.height) / 40.0f;
    float worst = 0.0f;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 24; ++x) {
            // The centre of the scaled pixel is mapped back to the full picture. With a 64 pixel
            // wide target, x = 0 maps to 0.5 * 64 / 24 = 1.33.
            const glm::vec3 expected =
                Bilinear(full, (static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(y) + 0.5f) * sy);
            worst = std::max(worst, MaxDifference(Pixel(scaled, x, y), expected));
        }
    }
    // Only the worst pixel counts, so one misplaced stripe edge is enough to fail. Three steps of
    // 255 leave room for rounding.
    EXPECT_LE(worst, 3.0f);
}

// Clip frames are read in slots of their own, a frame or two later: the pictures come out in the order
// they were asked for, one each, none lost.
TEST_F(RendererTest, ClipReadBacksComeOutOnePerRequestInTheOrderAsked) {
    std::vector<Image> taken;
    Image out;
    constexpr int kFrames = 7;
    for (int f = 0; f < kFrames; ++f) {
        CameraView camera = FrontCamera();
        camera.clear = ClearMode::SolidColor;
        // The red channel rises from 0.1 to 0.7 over the seven frames, so each picture tells which
        // request it belongs to.
        camera.clearColor = {0.1f * static_cast<float>(f + 1), 0.2f, 0.3f, 1.0f};
        renderer->SetAfterMainCamera([&](Renderer& r) {
            // A true result means that out now holds an earlier finished picture, not the one
            // being asked for. It is copied into the list at once because the next call reuses
            // out.
            if (r.ClipReadback().Request(r, 4, 4, out)) {
                taken.push_back(out);
            }
        });
        renderer->Render(FrontView(camera), window->Size());
        // Polled only now and then, the slots fill up: a request then makes room by taking the oldest.
        if (f == 5 && renderer->ClipReadback().Poll(out)) {
            taken.push_back(out);
        }
    }
    renderer->SetAfterMainCamera(nullptr);
    // Drains the requests still open after the last frame, one picture per call, until Finish
    // returns false.
    while (renderer->ClipReadback().Finish(out)) {
        taken.push_back(out);
    }
    EXPECT_FALSE(renderer->ClipReadback().Pending());
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(kFrames));
    // Seven pictures with strictly rising red show that none was lost, repeated or swapped. The
    // margin of 3 keeps rounding from passing as an increase.
    for (std::size_t f = 1; f < taken.size(); ++f) {
        EXPECT_GT(Centre(taken[f]).r, Centre(taken[f - 1]).r + 3.0f) << "frame " << f;
    }
}

/// Sum of absolute differences between horizontal and vertical neighbours inside the central half.
double Detail(const Image& image) {
    double sum = 0.0;
    for (int y = image.height / 4; y < image.height * 3 / 4; ++y) {
        for (int x = image.width / 4; x < image.width * 3 / 4; ++x) {
            const glm::vec3 p = RenderFixture::Pixel(image, x, y);
            sum += glm::dot(glm::abs(p - RenderFixture::Pixel(image, x + 1, y)), glm::vec3(1.0f));
            sum += glm::dot(glm::abs(p - RenderFixture::Pixel(image, x, y + 1)), glm::vec3(1.0f));
        }
    }
    return sum;
}

// Below scale 1 the cameras draw into a smaller target that is stretched over the window: the window
// keeps its size, what the hook sees is the smaller picture, and fine detail softens.
TEST_F(RendererTest, ARenderScaleDrawsTheCamerasSmallerAndStretchesThemOverTheWindow) {
    RenderFrame frame = FrontView(FrontCamera());
    for (int i = -8; i < 8; ++i) {
        const float shade = i % 2 == 0 ? 1.0f : 0.0f;
        frame.items.push_back(Box({0.25f * i, 0.0f, 0.0f}, {0.25f, 4.0f, 0.5f}, {shade, shade, shade, 1.0f}));
    }
    // At scale 0.5 a 64 by 64 window should give the hook a 32 by 32 target, while the read-back
    // stays 64 by 64.
    const struct {
        float scale;
        glm::ivec2 seen;
    } cases[] = {{1.0f, window->Size()}, {0.5f, window->Size() / 2}};
    double detail[2] = {0.0, 0.0};
    for (int c = 0; c < 2; ++c) {
        renderer->SetRenderScale(cases[c].scale);
        glm::ivec2 seen(0);
        renderer->SetAfterMainCamera([&](Renderer& r) {
            // The size is taken from the picture the hook can read, so it shows the target the
            // cameras really drew into.
            seen = {r.ReadTarget().width, r.ReadTarget().height};
        });
        renderer->Render(frame, window->Size());
        renderer->SetAfterMainCamera(nullptr);
        const Image shown = renderer->ReadBackbuffer();
        EXPECT_EQ(seen, cases[c].seen) << cases[c].scale;
        EXPECT_EQ(glm::ivec2(shown.width, shown.height), window->Size()) << cases[c].scale;
        detail[c] = Detail(shown);
    }
    renderer->SetRenderScale(1.0f);
    // At least a tenth of the detail has to go. Equal values would mean that the smaller target
    // was not what reached the window.
    EXPECT_LT(detail[1], detail[0] * 0.9) << "the half-size draw is as sharp as the full one";
}

TEST_F(RendererTest, BlurWashesOutAFineCheckerboard) {
    RenderFrame frame = FrontView(FrontCamera());
    for (int i = -8; i < 8; ++i) {
        for (int j = -8; j < 8; ++j) {
            // Neighbouring cubes alternate between bright and nearly black. The 16 by 16 cubes are
            // 0.5 wide and span -4 to 4 in both directions, so they cover the middle that Detail
            // measures.
            const float shade = (i + j) % 2 == 0 ? 1.0f : 0.05f;
            frame.items.push_back(
                Box({0.5f * i + 0.25f, 0.5f * j + 0.25f, 0}, glm::vec3(0.5f), {shade, shade, shade, 1.0f}));
        }
    }
    const int size = 128;
    const double sharp = Detail(renderer->RenderToImage(frame, size, size));
    frame.cameras[0].blur = true;
    const Image blurredImage = renderer->RenderToImage(frame, size, size);
    const double blurred = Detail(blurredImage);
    EXPECT_GT(sharp, 0.0);
    // The blurred picture may keep at most an eighth of the sharp one's detail.
    EXPECT_LT(blurred * 8.0, sharp) << "sharp " << sharp << " blurred " << blurred;
    // Blurring keeps the average brightness: it spreads light, it does not dim it.
    const glm::vec3 centre = Centre(blurredImage);
    // Detail alone would also drop in a picture gone black or white. The centre has to stay
    // between the two shades, which excludes both.
    EXPECT_GT(centre.g, 90.0f);
    EXPECT_LT(centre.g, 230.0f);
}

TEST_F(RendererTest, BlurStaysInsideItsCamerasViewport) {
    RenderFrame frame = FrontView(FrontCamera());
    for (int i = -8; i < 8; ++i) {
        for (int j = -8; j < 8; ++j) {
            const float shade = (i + j) % 2 == 0 ? 1.0f : 0.05f;
            frame.items.push_back(
                Box({0.5f * i + 0.25f, 0.5f * j + 0.25f, 0}, glm::vec3(0.5f), {shade, shade, shade, 1.0f}));
        }
    }
    const Image sharp = renderer->RenderToImage(frame, 128, 128);
    // A second camera covers the left half, draws no items because its mask is 0, and clears only
    // depth. What it blurs is therefore the first camera's picture.
    CameraView left = frame.cameras[0];
    left.clear = ClearMode::DepthOnly;
    left.viewport = {0.0f, 0.0f, 0.5f, 1.0f};
    left.blur = true;
    left.cullingMask = 0;
    frame.cameras.push_back(left);
    const Image half = renderer->RenderToImage(frame, 128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 64; x < 128; ++x) {
            // The right half must be unchanged to the last bit, including column 64 beside the
            // viewport's edge, where a blur that spilled over would show first.
            ASSERT_EQ(MaxDifference(Pixel(half, x, y), Pixel(sharp, x, y)), 0.0f) << x << "," << y;
        }
    }
    // Shows that the blur did run on the left. Two points are added up because a single pixel may
    // happen to keep nearly the same colour.
    EXPECT_GT(MaxDifference(Pixel(half, 20, 64), Pixel(sharp, 20, 64)) +
                  MaxDifference(Pixel(half, 25, 64), Pixel(sharp, 25, 64)),
              20.0f);
}

// The same scene at two heights: only the offset differs, so the shadow must not depend on the
// scene being near the origin.
struct ShadowCase {
    const char* name;
    /// The whole scene, and the shadow focus with it, is lifted this far.
    float height;
};

void PrintTo(const ShadowCase& c, std::ostream* os) {
    *os << c.name;
}

class ShadowTest : public RenderFixture, public ::testing::WithParamInterface<ShadowCase> {
protected:
    /// Where a world point lands in a kSize × kSize image, counted from the top.
    static glm::ivec2 ToPixel(const CameraView& camera, const glm::vec3& world) {
        // An aspect of 1 matches the square image. With another target shape the computed pixel
        // would miss the point.
        const glm::mat4 projection =
            glm::perspective(glm::radians(camera.fieldOfView), 1.0f, camera.nearPlane, camera.farPlane);
        const glm::vec4 clip = projection * camera.view * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // The divided coordinates run from -1 to 1 with y pointing up, so y is flipped for rows
        // counted from the top. The point (0, 0) lands on pixel (32, 32).
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kSize),
                static_cast<int>((0.5f - ndc.y * 0.5f) * kSize)};
    }
};

// Compares the floor at x = 2, where the shadow should fall, with x = -2, where it shouldn't. The
// camera looks along x = 0, so the two points are seen alike and differ only by the shadow.
TEST_P(ShadowTest, CasterDarkensTheFloorBelowItAlongTheLight) {
    const float h = GetParam().height;
    RenderFrame frame;
    frame.cameras.push_back(LookAt({0, h + 8, 6}, {0, h, 0}));
    frame.lighting.direction = {1, -1, 0};
    frame.lighting.rim = 0.0f;
    // The focus moves up with the scene. The shadow area is 6 units in radius, so one left at the
    // origin would miss a scene at height 120.
    frame.shadow.focus = {0, h, 0};
    frame.shadow.radius = 6.0f;
    // The floor is 0.2 thick and centred 0.1 below h, which puts its top exactly at h, the height
    // of the two points tested.
    frame.items.push_back(Box({0, h - 0.1f, 0}, {20, 0.2f, 20}, {0.4f, 0.4f, 0.4f, 1}));
    frame.items.back().castsShadow = false;
    // A 45-degree light throws the caster at height 2 two units along +x onto the floor.
    frame.items.push_back(Box({0, h + 2, 0}, glm::vec3(1.0f), {0.8f, 0.2f, 0.2f, 1}));

    const glm::ivec2 under = ToPixel(frame.cameras[0], {2, h, 0});
    const glm::ivec2 beside = ToPixel(frame.cameras[0], {-2, h, 0});
    const Image shadowed = renderer->RenderToImage(frame, kSize, kSize);
    const float dark = Pixel(shadowed, under.x, under.y).g;
    const float lit = Pixel(shadowed, beside.x, beside.y).g;
    EXPECT_LT(dark, lit - 20.0f) << GetParam().name << ": under " << dark << " beside " << lit;

    // The last item is the caster. It stays visible and only stops casting, so the floor point
    // should become as bright as its lit counterpart.
    frame.items.back().castsShadow = false;
    const Image unshadowed = renderer->RenderToImage(frame, kSize, kSize);
    EXPECT_NEAR(Pixel(unshadowed, under.x, under.y).g, lit, 2.0f) << "a non-caster throws no shadow";

    // The caster is switched on again first, so that the brightness now tests the frame's shadow
    // switch alone.
    frame.items.back().castsShadow = true;
    frame.shadow.enabled = false;
    const Image disabled = renderer->RenderToImage(frame, kSize, kSize);
    EXPECT_NEAR(Pixel(disabled, under.x, under.y).g, lit, 2.0f) << "shadows switched off";
}

INSTANTIATE_TEST_SUITE_P(Heights, ShadowTest,
                         ::testing::Values(ShadowCase{"OnTheGround", 0.0f},
                                           ShadowCase{"HighUpTheStack", 120.0f}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(RendererTest, FogFadesDistantSurfacesIntoTheSky) {
    RenderFrame frame = FrontView(FrontCamera());
    frame.cameras[0].fogStart = 1.0f;
    frame.cameras[0].fogEnd = 2.0f;
    // The box's front face is at z = -30 + 15 = -15, which is 20 units from the eye and far past
    // the fog's end at 2, so none of its red may remain.
    frame.items.push_back(Box({0, 0, -30}, glm::vec3(30.0f), {1, 0, 0, 1}));
    const Image image = renderer->RenderToImage(frame, kSize, kSize);
    const CameraView& camera = frame.cameras[0];
    // The centre of the picture lies halfway up the sky gradient, so full fog should show the even
    // mix of its two colours.
    const glm::vec3 skyAtCentre = Shown(glm::mix(camera.skyBottom, camera.skyTop, 0.5f));
    EXPECT_LE(MaxDifference(Centre(image), skyAtCentre), 4.0f);
}

TEST_F(RendererTest, ReleasedAndMalformedMeshesAreNotDrawn) {
    MeshData broken = UnitBox();
    // Leaves 23 normals for 24 positions.
    broken.normals.pop_back();
    EXPECT_FALSE(renderer->IsMeshValid(renderer->UploadMesh(broken)));
    MeshData outOfRange = UnitBox();
    // The cube has 24 vertices, so index 1000 points past them. The extra index also leaves 37,
    // which is no longer a whole number of triangles.
    outOfRange.indices.push_back(1000);
    EXPECT_FALSE(renderer->IsMeshValid(renderer->UploadMesh(outOfRange)));
    EXPECT_FALSE(renderer->IsMeshValid(renderer->UploadMesh(MeshData{})));
    EXPECT_FALSE(renderer->IsMeshValid(MeshHandle{}));

    RenderFrame frame = FrontView(FrontCamera());
    const glm::vec3 sky = Centre(renderer->RenderToImage(frame, kSize, kSize));
    // The item copies the handle while the mesh is still alive, so after the release the frame
    // refers to a dead mesh. It must be skipped, leaving plain sky.
    frame.items.push_back(Box({0, 0, 0}, glm::vec3(2.0f), {1, 1, 0, 1}));
    renderer->ReleaseMesh(box);
    EXPECT_FALSE(renderer->IsMeshValid(box));
    EXPECT_LE(MaxDifference(Centre(renderer->RenderToImage(frame, kSize, kSize)), sky), 1.0f);

    // The freed slot is reused, but the old handle stays dead.
    const MeshHandle again = renderer->UploadMesh(UnitBox());
    EXPECT_TRUE(renderer->IsMeshValid(again));
    EXPECT_NE(again, box);
    EXPECT_FALSE(renderer->IsMeshValid(box));
    // Releasing the dead handle a second time must do nothing. If only the slot were compared,
    // this would free the new mesh that now uses it.
    renderer->ReleaseMesh(box);
    EXPECT_TRUE(renderer->IsMeshValid(again));
}

}  // namespace
}  // namespace engine::testing

/*
 * Draws UI through a real renderer into images and compares single pixels with the colours that
 * layout, blending and clipping should give. A test builds objects with the fixture's helpers,
 * calls Draw, and reads the result with At at points taken from the objects' screen rectangles.
 * Draw sets the screen size and supplies just a camera with a sky-coloured background; the UI gets
 * into the picture because SetUp attached it to the renderer. That attachment has to be undone
 * before the renderer is destroyed. Later tests count the textures held for pictures, the cold
 * passes and the draw calls.
 */
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/ImageWriter.h"
#include "platform/ui/UiBlocker.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiRenderer.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/HiddenRenderer.h"

namespace engine::testing {
namespace {

// In bytes this is red 207, green 232, blue 247. The expectations below use kSky times 255 because
// At returns bytes.
constexpr Color kSky = ColorFromHex(0xCFE8F7);

/// A UI runtime drawn by a real renderer over a plain light background.
class UiRenderTest : public UiTest {
protected:
    // A fatal failure inside a helper returns from that helper alone; the wrapping macro makes
    // SetUp stop too, so a missing renderer is not dereferenced on the next line.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenHiddenRenderer(64, 64, window, renderer));
        ASSERT_TRUE(ui.AttachRenderer(*renderer));
        LoadTestFonts();
    }
    void TearDown() override { ui.DetachRenderer(); }
    // The renderer belongs to this class while ui is inherited and outlives it, so ui has to let
    // go of the renderer before it is reset. This runs after TearDown, which has normally detached
    // already.
    ~UiRenderTest() override {
        ui.DetachRenderer();
        renderer.reset();
    }

    // Renders one frame at the given size without running a Frame of the runtime, so queued input
    // is not what changes between two calls; changed component values are. Layout units scale with
    // the screen: at 540 by 960 a 600 by 400 box covers 300 by 200 pixels. The clear colour is
    // raised to 2.2, so sky red goes from 0.812 to about 0.632 and comes back as 207 after
    // encoding.
    Image Draw(int width, int height) {
        runtime.SetScreenSize(width, height);
        RenderFrame frame;
        CameraView background;
        background.clear = ClearMode::SolidColor;
        // The renderer encodes the clear colour for the screen; hand it the linear value.
        background.clearColor = glm::vec4(glm::pow(glm::vec3(kSky), glm::vec3(2.2f)), 1.0f);
        frame.cameras.push_back(background);
        return renderer->RenderToImage(frame, width, height);
    }

    // Coordinates are cut to whole pixels, and the channels come back as 0 to 255, not 0 to 1. The
    // point has to lie inside the image.
    static glm::vec4 At(const Image& image, Vector2 p) {
        const std::uint8_t* px = image.At(static_cast<int>(p.x), static_cast<int>(p.y));
        return {px[0], px[1], px[2], px[3]};
    }

    // Pictures are written just when the environment variable names a directory, so a normal run
    // leaves no files behind.
    void SaveIfAsked(const Image& image, const std::string& name) {
        if (const char* dir = std::getenv("BLOCKHOP_UI_PICTURES")) {
            ImageWriter::WritePng(std::string(dir) + "/" + name, image);
        }
    }

    /// Writes `area` of `image` enlarged `factor` times, pixel for pixel, to look at edges.
    void SaveZoomIfAsked(const Image& image, const Rect& area, int factor, const std::string& name) {
        Image zoom;
        zoom.width = static_cast<int>(area.width) * factor;
        zoom.height = static_cast<int>(area.height) * factor;
        zoom.rgba.resize(static_cast<std::size_t>(zoom.width) * zoom.height * 4);
        // Integer division repeats source pixels: with factor 4, the zoomed columns 0 to 3 read
        // source column 0, and 4 to 7 read column 1. No filtering takes place, so edge pixels keep
        // their exact values.
        for (int y = 0; y < zoom.height; ++y) {
            for (int x = 0; x < zoom.width; ++x) {
                const std::uint8_t* p =
                    image.At(static_cast<int>(area.x) + x / factor, static_cast<int>(area.y) + y / factor);
                // A pixel starts at (y * width + x) * 4 bytes. Widening y first keeps the product
                // out of int range limits.
                std::copy(p, p + 4, zoom.rgba.begin() + (static_cast<std::size_t>(y) * zoom.width + x) * 4);
            }
        }
        SaveIfAsked(zoom, name);
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(UiRenderTest, RoundedRectangleHasTransparentCornersAndItsColourInside) {
    GameObject* card = Box("Card", {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 400.0f});
    auto* image = card->AddComponent<UiImage>();
    image->color = ColorFromHex(0xE5396B);
    // In units, like the size: 120 becomes 60 pixels at this screen size. The corner's arc is
    // centred 60 pixels in on both axes, so a point 2 pixels in is about 82 pixels from that
    // centre and shows the sky.
    image->cornerRadius = 120.0f;
    const Image picture = Draw(540, 960);
    // An empty image would make the pixel reads below run outside its data, so the test stops
    // here.
    ASSERT_FALSE(picture.rgba.empty());
    const Rect r = card->GetComponent<UiRect>()->ScreenRect();
    EXPECT_FLOAT_EQ(r.width, 300.0f);
    EXPECT_FLOAT_EQ(r.height, 200.0f);
    const glm::vec4 centre = At(picture, r.Center());
    EXPECT_NEAR(centre.r, 0xE5, 2);
    EXPECT_NEAR(centre.g, 0x39, 2);
    EXPECT_NEAR(centre.b, 0x6B, 2);
    // Two pixels in from the corner lies well outside a 60 px rounded corner.
    const glm::vec4 corner = At(picture, {r.x + 2.0f, r.y + 2.0f});
    EXPECT_NEAR(corner.r, kSky.r * 255.0f, 2);
    EXPECT_NEAR(corner.b, kSky.b * 255.0f, 2);
    // The straight edge is drawn right up to the rectangle.
    const glm::vec4 edge = At(picture, {r.Center().x, r.y + 1.0f});
    EXPECT_NEAR(edge.r, 0xE5, 3);

    // The rectangle taken earlier is reused, since the point to look at is where the card used to
    // be.
    card->SetActive(false);
    EXPECT_NEAR(At(Draw(540, 960), r.Center()).r, kSky.r * 255.0f, 2) << "an inactive object is not drawn";
}

TEST_F(UiRenderTest, ShadowFadesSoftlyBelowTheCard) {
    GameObject* card = Box("Card", {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 400.0f});
    auto* image = card->AddComponent<UiImage>();
    image->color = ColorFromHex(0xFFFFFF);
    image->cornerRadius = 40.0f;
    image->shadowSize = 40.0f;
    image->shadowOffset = {0.0f, 20.0f};
    image->shadowColor = {0.0f, 0.0f, 0.0f, 0.5f};
    const Image picture = Draw(540, 960);
    const Rect r = card->GetComponent<UiRect>()->ScreenRect();
    // Below the bottom edge, in pixels at half scale: shadow reaches 10 + 10 px, fading all the way.
    std::vector<float> darkness;
    // The loop runs to 24 pixels, past the 20 the shadow reaches, so the last sample should be
    // plain sky. Darkness is the red lost against the sky: 0 means no shadow, and larger means
    // deeper.
    for (int dy = 1; dy <= 24; ++dy) {
        darkness.push_back(kSky.r * 255.0f - At(picture, {r.Center().x, r.y + r.height + dy}).r);
    }
    EXPECT_GT(darkness.front(), 30.0f) << "under the card the shadow is deep";
    EXPECT_LT(darkness.back(), 2.0f) << "and it is gone past its reach";
    int steps = 0;
    for (std::size_t i = 1; i < darkness.size(); ++i) {
        // One level of slack absorbs rounding to bytes; a real rise in darkness between neighbours
        // would exceed it.
        EXPECT_LE(darkness[i], darkness[i - 1] + 1.0f) << "it only fades, at " << i;
        // The comparison adds 0 or 1, counting the pixels where the shadow drops by more than half
        // a level. A hard edge would give one or two such drops, while a soft one spreads them
        // over many of the 23 steps.
        steps += darkness[i] < darkness[i - 1] - 0.5f;
    }
    EXPECT_GE(steps, 8) << "over many pixels, not at a hard edge";
}

TEST_F(UiRenderTest, LaterSiblingsAndHigherCanvasesDrawOnTop) {
    // The squares share one centre and size, so the channel read there tells which was drawn last:
    // pure red, green and blue have no channel in common.
    const auto square = [&](const char* name, std::uint32_t rgb, GameObject* parent) {
        GameObject* object = Box(name, {0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 300.0f}, parent);
        object->AddComponent<UiImage>()->color = ColorFromHex(rgb);
        return object;
    };
    square("Red", 0xFF0000, nullptr);
    square("Green", 0x00FF00, nullptr);
    const Vector2 centre{270.0f, 480.0f};
    EXPECT_NEAR(At(Draw(540, 960), centre).g, 255.0f, 2) << "hierarchy order: the later sibling is on top";
    GameObject* otherRoot = runtime.CreateObject("Other");
    auto* other = otherRoot->AddComponent<Canvas>();
    otherRoot->AddComponent<UiRect>();
    square("Blue", 0x0000FF, otherRoot);
    // The blue square was created last, so creation order alone would put it on top. With -1 green
    // still shows, which proves that the canvas order decides first; with 1 the same square covers
    // green.
    other->sortOrder = -1;
    EXPECT_NEAR(At(Draw(540, 960), centre).g, 255.0f, 2);
    other->sortOrder = 1;
    EXPECT_NEAR(At(Draw(540, 960), centre).b, 255.0f, 2) << "a higher sort order draws later";
}

TEST_F(UiRenderTest, PictureRegionIsDrawnTintedAndNativeSized) {
    // A 4 × 2 picture: left half red, right half blue, the top-right texel half transparent.
    auto picture = std::make_shared<Image>();
    picture->width = 4;
    picture->height = 2;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool left = x < 2;
            const std::uint8_t alpha = (x == 3 && y == 0) ? 128 : 255;
            picture->rgba.insert(picture->rgba.end(), {static_cast<std::uint8_t>(left ? 255 : 0), 0,
                                                       static_cast<std::uint8_t>(left ? 0 : 255), alpha});
        }
    }
    GameObject* object = Box("Picture", {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto* image = object->AddComponent<UiImage>();
    // The region is x 2, y 0, width 2, height 2 in texels, which is the blue half. Native size
    // then follows the region and not the picture, giving 2 by 2 instead of 4 by 2.
    image->SetPicture(picture, {2, 0, 2, 2});
    image->SetNativeSize();
    EXPECT_EQ(object->GetComponent<UiRect>()->Size(), Vector2(2, 2));
    // Enlarged to 400 units, or 200 pixels, each texel of the region covers about 100 pixels. The
    // sample points sit on a texel's centre line or towards the picture's outer edge, away from
    // neighbouring texels that filtering could mix in.
    object->GetComponent<UiRect>()->SetSize({400, 400});
    image->color = {1.0f, 1.0f, 1.0f, 1.0f};
    const Image drawn = Draw(540, 960);
    const Rect r = object->GetComponent<UiRect>()->ScreenRect();
    // Only the blue half is shown; its lower row is opaque.
    const glm::vec4 below = At(drawn, {r.x + r.width * 0.25f, r.y + r.height * 0.9f});
    EXPECT_NEAR(below.b, 255.0f, 2.0f);
    EXPECT_NEAR(below.r, 0.0f, 2.0f);
    // The half-transparent texel lets the sky through, with no dark fringe from straight alpha.
    const glm::vec4 corner = At(drawn, {r.x + r.width * 0.9f, r.y + r.height * 0.1f});
    EXPECT_NEAR(corner.b, (255.0f + kSky.b * 255.0f) * 0.5f, 4.0f);
    // The blue texel has no green of its own, so half the sky's green, about 116, is what remains.
    EXPECT_NEAR(corner.g, kSky.g * 255.0f * 0.5f, 4.0f);

    // The tint is multiplied per channel: removing red leaves the blue texel at 255, while the
    // next tint removes blue and leaves it black.
    image->color = {0.0f, 1.0f, 1.0f, 1.0f};
    const Image tinted = Draw(540, 960);
    EXPECT_NEAR(At(tinted, {r.x + r.width * 0.25f, r.y + r.height * 0.9f}).b, 255.0f, 2.0f);
    image->color = {1.0f, 1.0f, 0.0f, 1.0f};
    const Image black = Draw(540, 960);
    EXPECT_NEAR(At(black, {r.x + r.width * 0.25f, r.y + r.height * 0.9f}).b, 0.0f, 2.0f)
        << "the tint multiplies";

    // The whole 4 × 2 picture kept in shape inside the square: bands of sky above and below it.
    image->color = {1.0f, 1.0f, 1.0f, 1.0f};
    // Without a region the whole picture is shown again. Its 2:1 shape fits the 200 pixel square
    // as a band 100 pixels high, from 0.25 to 0.75 of the height. So the samples at 0.2 and 0.8
    // see sky, and the one at 0.6 hits the red half.
    image->SetPicture(picture);
    image->preserveAspect = true;
    const Image fitted = Draw(540, 960);
    EXPECT_NEAR(At(fitted, {r.x + r.width * 0.25f, r.y + r.height * 0.2f}).r, kSky.r * 255.0f, 2.0f);
    EXPECT_NEAR(At(fitted, {r.x + r.width * 0.25f, r.y + r.height * 0.6f}).r, 255.0f, 2.0f);
    EXPECT_NEAR(At(fitted, {r.x + r.width * 0.25f, r.y + r.height * 0.8f}).r, kSky.r * 255.0f, 2.0f);
}

TEST_F(UiRenderTest, PicturesBlendTheirStraightAlphaOverWhatIsBehind) {
    // Opaque pictures skip the premultiplying copy; a translucent one must still be premultiplied.
    for (const std::uint8_t alpha : {std::uint8_t{255}, std::uint8_t{128}, std::uint8_t{0}}) {
        SCOPED_TRACE(static_cast<int>(alpha));
        auto picture = std::make_shared<Image>();
        picture->width = 3;
        picture->height = 5;
        for (int i = 0; i < 15; ++i) {
            picture->rgba.insert(picture->rgba.end(), {200, 100, 50, alpha});
        }
        GameObject* object = Box("Picture", {0.5f, 0.5f}, {0, 0}, {300, 300});
        object->AddComponent<UiImage>()->SetPicture(picture);
        const Image drawn = Draw(540, 960);
        const glm::vec4 seen = At(drawn, CentreOf(object));
        const float a = static_cast<float>(alpha) / 255.0f;
        // Straight-alpha blending on the encoded bytes, with no gamma step. For alpha 128, a is
        // about 0.502, so red is 200 * 0.502 + 207 * 0.498, or about 203.5, and green about 166.
        EXPECT_NEAR(seen.r, 200.0f * a + kSky.r * 255.0f * (1.0f - a), 4.0f);
        EXPECT_NEAR(seen.g, 100.0f * a + kSky.g * 255.0f * (1.0f - a), 4.0f);
        EXPECT_NEAR(seen.b, 50.0f * a + kSky.b * 255.0f * (1.0f - a), 4.0f);
        // The next pass puts its picture in the same place. If this one stayed, the translucent
        // and the fully clear picture would show it instead of the sky.
        runtime.DestroyImmediate(object);
    }
}

TEST_F(UiRenderTest, APictureRedrawnInItsOwnMemoryShowsItsNewPixelsAtItsSizeOrANewOne) {
    // The game-over picture: one picture, overwritten at each death (a new size after a resize).
    auto picture = std::make_shared<Image>();
    GameObject* object = Box("Picture", {0.5f, 0.5f}, {0, 0}, {300, 300});
    auto* image = object->AddComponent<UiImage>();
    // The steps cover new pixels at the same size, then a new size, then new pixels at that size.
    // Neighbouring steps differ in colour, so a texture left over from the step before would be
    // noticed.
    const struct {
        int width;
        int height;
        std::uint8_t r, g, b;
    } pictures[] = {{3, 5, 250, 0, 0}, {3, 5, 0, 0, 250}, {6, 4, 0, 250, 0}, {6, 4, 250, 250, 0}};
    for (const auto& p : pictures) {
        picture->width = p.width;
        picture->height = p.height;
        // Clearing keeps the vector's capacity, so a refill of equal size lands in the same
        // memory. Neither the picture's address nor its data pointer then shows that the pixels
        // changed.
        picture->rgba.clear();
        for (int i = 0; i < p.width * p.height; ++i) {
            picture->rgba.insert(picture->rgba.end(), {p.r, p.g, p.b, 255});
        }
        if (image->Picture() == nullptr) {
            image->SetPicture(picture);
        } else {
            // The component still holds the same picture object, so the change has to be
            // announced; SetPicture is needed just the first time.
            image->MarkPictureChanged();
        }
        const Image drawn = Draw(540, 960);
        const glm::vec4 seen = At(drawn, CentreOf(object));
        EXPECT_NEAR(seen.r, p.r, 2.0f) << p.width << "x" << p.height;
        EXPECT_NEAR(seen.g, p.g, 2.0f) << p.width << "x" << p.height;
        EXPECT_NEAR(seen.b, p.b, 2.0f) << p.width << "x" << p.height;
        // One texture throughout, also after the size went from 3 by 5 to 6 by 4: the old one must
        // be replaced and not kept beside the new one.
        EXPECT_EQ(ui.PictureTextures(), 1u);
    }
}

TEST_F(UiRenderTest, TexturesOfPicturesThatAreGoneAreFreedAFewAFrame) {
    // A played clip: one picture after another, all of them released together at the end; beyond the
    // spares kept for pictures of their size, their textures are freed.
    constexpr std::size_t kSpares = UiRenderer::kSparePictureTextures;
    auto frames = std::make_shared<std::vector<Image>>(kSpares + 12);
    for (Image& frame : *frames) {
        frame.width = 3;
        frame.height = 5;
        frame.rgba.assign(3 * 5 * 4, 255);
    }
    GameObject* object = Box("Clip", {0.5f, 0.5f}, {0, 0}, {300, 300});
    auto* image = object->AddComponent<UiImage>();
    for (std::size_t i = 0; i < frames->size(); ++i) {
        // This aliasing pointer points at one image but shares ownership of the whole vector. No
        // frame of the clip can therefore expire alone; they go together when the last such
        // pointer and the frames handle are released.
        image->SetPicture(std::shared_ptr<const Image>(frames, &(*frames)[i]));
        Draw(64, 64);
    }
    EXPECT_EQ(ui.PictureTextures(), kSpares + 12) << "one texture per picture drawn";
    image->SetPicture(nullptr);
    // Both owners have to let go: the component above and this handle. Until then the pictures are
    // still alive and their textures are not due to be freed.
    frames.reset();
    std::size_t held = ui.PictureTextures();
    // Twelve textures lie beyond the spares and six frames may free two each, so the loop has to
    // free exactly two per frame for the count to end at kSpares.
    for (int frame = 0; frame < 6; ++frame) {
        Draw(64, 64);
        // The 2 is added on the left because the counts are unsigned; subtracting it from held
        // could wrap around for small values.
        EXPECT_GE(ui.PictureTextures() + 2, held) << "no more than two freed in frame " << frame;
        EXPECT_LT(ui.PictureTextures(), held) << "but some, in frame " << frame;
        held = ui.PictureTextures();
    }
    EXPECT_EQ(held, kSpares);
}

TEST_F(UiRenderTest, ANewClipIsDrawnIntoTheTexturesTheLastOneLeft) {
    // Two runs' clips of one size, then a picture of another size.
    const auto clip = [](std::uint8_t red, int width) {
        auto frames = std::make_shared<std::vector<Image>>(12);
        for (Image& frame : *frames) {
            frame.width = width;
            frame.height = 5;
            for (int i = 0; i < width * 5; ++i) {
                frame.rgba.insert(frame.rgba.end(), {red, 40, 40, 255});
            }
        }
        return frames;
    };
    GameObject* object = Box("Clip", {0.5f, 0.5f}, {0, 0}, {300, 300});
    auto* image = object->AddComponent<UiImage>();
    // The clip is passed as a temporary that lives until the call ends, so its pictures are still
    // alive during the closing Draw. They expire after play returns, and it is the next clip's
    // draws that can take over their textures.
    const auto play = [&](const std::shared_ptr<std::vector<Image>>& frames) {
        for (std::size_t i = 0; i < frames->size(); ++i) {
            image->SetPicture(std::shared_ptr<const Image>(frames, &(*frames)[i]));
            const Image drawn = Draw(64, 64);
            // The clips differ in red (250, 120 and 60), so a reused texture that still held the
            // former clip's pixels would fail here.
            EXPECT_NEAR(At(drawn, CentreOf(object)).r, (*frames)[i].rgba[0], 2.0f) << i;
        }
        image->SetPicture(nullptr);
        Draw(64, 64);
    };
    play(clip(250, 3));
    EXPECT_EQ(ui.PictureTextures(), 12u);
    play(clip(120, 3));
    EXPECT_EQ(ui.PictureTextures(), 12u) << "the second clip took the first one's textures";
    play(clip(60, 4));
    // That is 12 still held for the 3 by 5 pictures plus 12 for the 4 by 5 ones: a texture is
    // reused just for a picture of its own size.
    EXPECT_EQ(ui.PictureTextures(), 24u) << "pictures of another size get textures of their own";
}

TEST_F(UiRenderTest, ClippedChildrenDrawAndTakePressesOnlyInsideTheirParent) {
    GameObject* frame = Box("Window", {0.5f, 0.5f}, {0, 0}, {400, 400});
    frame->GetComponent<UiRect>()->clipChildren = true;
    UiButton* inside = Button("Inside", {0.5f, 0.5f}, {0, 0}, {200, 200}, frame);
    // The window reaches 200 units from its centre and this button starts 500 below it, so it is
    // wholly clipped. It is still on the screen, which lets the test read its pixel and tap it.
    UiButton* outside = Button("Outside", {0.5f, 0.5f}, {0, 600}, {200, 200}, frame);
    inside->GetGameObject().GetComponent<UiImage>()->color = ColorFromHex(0x00FF00);
    outside->GetGameObject().GetComponent<UiImage>()->color = ColorFromHex(0x00FF00);
    const Image drawn = Draw(540, 960);
    EXPECT_NEAR(At(drawn, CentreOf(&inside->GetGameObject())).g, 255.0f, 2.0f);
    EXPECT_NEAR(At(drawn, CentreOf(&outside->GetGameObject())).g, kSky.g * 255.0f, 2.0f);
    // The clipped button is tapped first; had it taken the press, its name would come before
    // "Inside" in the list.
    Tap(CentreOf(&outside->GetGameObject()));
    Tap(CentreOf(&inside->GetGameObject()));
    EXPECT_EQ(clicks, std::vector<std::string>{"Inside"});
}

TEST_F(UiRenderTest, HeldButtonIsDrawnSmallerAndDarker) {
    UiButton* button = Button("Button", {0.5f, 0.5f}, {0, 0}, {400, 200});
    button->GetGameObject().GetComponent<UiImage>()->color = ColorFromHex(0xFFFFFF);
    Frame();
    // The resting rectangle is taken before Draw sets 540 by 960 and compared with one taken after
    // it, so the fixture's own screen has to have that size too.
    const Rect rest = button->GetGameObject().GetComponent<UiRect>()->ScreenRect();
    Queue(InputEvent::Type::PointerDown, rest.Center());
    Frame();
    const Image held = Draw(540, 960);
    const Rect pressed = button->GetGameObject().GetComponent<UiRect>()->ScreenRect();
    EXPECT_NEAR(pressed.width, rest.width * button->pressedScale, 1e-3f);
    EXPECT_EQ(pressed.Center(), rest.Center());
    EXPECT_NEAR(At(held, rest.Center()).r, 255.0f * button->pressedTint.r, 2.0f);
    // A point 2 pixels inside the old left edge shows sky, since the button shrinks about its
    // centre and both sides move inwards.
    EXPECT_NEAR(At(held, {rest.x + 2.0f, rest.Center().y}).r, kSky.r * 255.0f, 2.0f) << "its edge moved in";
    button->SetInteractable(false);
    const Image disabled = Draw(540, 960);
    // The disabled tint both multiplies the white and, through its alpha, lets the sky through.
    // The expected red is therefore a mix weighted by that alpha, and not simply a darker white.
    const float faded = 255.0f * button->disabledTint.r * button->disabledTint.a +
                        kSky.r * 255.0f * (1.0f - button->disabledTint.a);
    EXPECT_NEAR(At(disabled, rest.Center()).r, faded, 3.0f);
}

TEST_F(UiRenderTest, GlyphsFirstUsedAfterAFrameWasDrawnAreDrawnToo) {
    GameObject* object = Box("Label", {0.5f, 0.5f}, {0.0f, 0.0f}, {1000.0f, 400.0f});
    auto* label = object->AddComponent<UiLabel>();
    label->fontSize = 300.0f;
    label->color = ColorFromHex(0x000000);
    label->SetText("l");
    Draw(540, 960);
    // "W" is new to the atlas: it is rendered and uploaded before it is drawn.
    label->SetText("W");
    const Image drawn = Draw(540, 960);
    const Rect r = object->GetComponent<UiRect>()->ScreenRect();
    int ink = 0;
    // Walks the label's middle row and counts nearly black pixels. The strokes of the large letter
    // have to cross it; a glyph missing from the atlas would leave the row sky-coloured.
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        ink += At(drawn, {static_cast<float>(x), r.Center().y}).r < 40.0f;
    }
    EXPECT_GT(ink, 20);
}

// Text samples the glyph atlas, a picture its own texture: a draw of either before the warm-up reached it
// is counted once (the renderer counts its own first-frame passes on top).
TEST_F(UiRenderTest, AtlasAndPictureDrawsBeforeTheirWarmUpAreCountedOnce) {
    GameObject* text = Box("Label", {0.5f, 0.3f}, {0.0f, 0.0f}, {400.0f, 200.0f});
    text->AddComponent<UiLabel>()->SetText("Hop");
    auto picture = std::make_shared<Image>();
    picture->width = 3;
    picture->height = 5;
    picture->rgba.assign(3 * 5 * 4, 200);
    Box("Picture", {0.5f, 0.7f}, {0, 0}, {100, 100})->AddComponent<UiImage>()->SetPicture(picture);
    struct Case {
        const char* warmUp;
        int cold;
    };
    for (const Case c : {Case{"none", 3}, Case{"first frame", 1}, Case{"all", 0}}) {
        // Each case needs a renderer that has drawn nothing yet, so the UI leaves the shared one
        // and joins a new one. It is attached before the warm-up, because the last case expects
        // the UI's own passes to be warm as well.
        ui.DetachRenderer();
        std::unique_ptr<Renderer> fresh = Renderer::Create();
        ASSERT_NE(fresh, nullptr);
        ASSERT_TRUE(ui.AttachRenderer(*fresh));
        // Held as a string so that the comparisons below compare text and not pointers.
        const std::string warmUp = c.warmUp;
        if (warmUp == "all") {
            fresh->WarmUp({64, 64});
        } else if (warmUp == "first frame") {
            fresh->WarmUpFirstFrame({64, 64});
        }
        runtime.SetScreenSize(540, 960);
        RenderFrame frame;
        frame.cameras.emplace_back();
        fresh->RenderToImage(frame, 540, 960);
        // The same frame is rendered twice: a pass counted again on its second use would push the
        // total above the expected number.
        fresh->RenderToImage(frame, 540, 960);
        EXPECT_EQ(fresh->ColdPasses(), c.cold) << c.warmUp;
        // The new renderer is destroyed at the end of this pass, so the UI has to be detached
        // first.
        ui.DetachRenderer();
    }
    ASSERT_TRUE(ui.AttachRenderer(*renderer));
}

// The width is in layout units, so 6 is 3 pixels at the size drawn here, and 0 means no outline.
// The flag says whether more than 200 dark pixels are expected.
struct OutlineCase {
    const char* name;
    float outlineWidth;
    bool darkPixels;
};

void PrintTo(const OutlineCase& c, std::ostream* out) {
    *out << c.name;
}

class UiOutlineTest : public UiRenderTest, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(UiOutlineTest, WhiteTextOverTheSkyIsRimmedByItsOutline) {
    GameObject* object = Box("Score", {0.5f, 0.5f}, {0.0f, 0.0f}, {800.0f, 300.0f});
    auto* label = object->AddComponent<UiLabel>();
    label->SetText("88");
    label->fontSize = 240.0f;
    label->outlineWidth = GetParam().outlineWidth;
    label->outlineColor = ColorFromHex(0x203050);
    const Image picture = Draw(540, 960);
    const Rect r = object->GetComponent<UiRect>()->ScreenRect();
    int white = 0;
    int dark = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            const glm::vec4 p = At(picture, {static_cast<float>(x), static_cast<float>(y)});
            // The sky's red of 207 fails the first test, so background pixels are not taken for
            // glyph fill.
            white += p.r > 250.0f && p.g > 250.0f && p.b > 250.0f;
            // The outline colour is red 32 and blue 80, below both limits, while sky and white lie
            // far above them.
            dark += p.r < 60.0f && p.b < 100.0f;
        }
    }
    EXPECT_GT(white, 500) << "the glyphs are filled white";
    // Comparing the two booleans checks both directions: the outlined case needs many dark pixels,
    // and the plain one must not have them.
    EXPECT_EQ(dark > 200, GetParam().darkPixels) << dark << " dark pixels";
}

const OutlineCase kOutlineCases[] = {
    {"outlined", 6.0f, true},
    {"plain", 0.0f, false},
};
INSTANTIATE_TEST_SUITE_P(Outlines, UiOutlineTest, ::testing::ValuesIn(kOutlineCases));

/// A start screen: title, score, a big play button, round icon buttons, a reward card with a
/// progress bar, a radial timer and wrapped text.
class UiDemoTest : public UiRenderTest {
protected:
    GameObject* Label(const std::string& name, const std::string& text, const std::string& font, float size,
                      Vector2 anchor, Vector2 position, Vector2 box, GameObject* parent = nullptr) {
        GameObject* object = Box(name, anchor, position, box, parent);
        auto* label = object->AddComponent<UiLabel>();
        label->SetText(text);
        label->font = font;
        label->fontSize = size;
        return object;
    }

    // Buttons already carry an image, so it is restyled in place, and other objects get a new one.
    // The shadow's offset follows its size: 24 gives 9.6 units downwards, and 0 gives neither size
    // nor offset. The image is returned so that callers can set borders or fills.
    UiImage* Panel(GameObject* object, Color color, float radius, float shadow) {
        auto* image = object->GetComponent<UiImage>();
        if (image == nullptr) {
            image = object->AddComponent<UiImage>();
        }
        image->color = color;
        image->cornerRadius = radius;
        image->shadowSize = shadow;
        image->shadowOffset = {0.0f, shadow * 0.4f};
        return image;
    }

    // Object names matter here: Play, Menu4 and Small are looked up by name later, so renaming one
    // means changing its lookup too.
    void BuildDemo() {
        GameObject* title =
            Label("Title", "BLOCKHOP", "display", 150.0f, {0.5f, 0.0f}, {0.0f, 330.0f}, {1000.0f, 200.0f});
        auto* titleLabel = title->GetComponent<UiLabel>();
        titleLabel->outlineWidth = 8.0f;
        titleLabel->outlineColor = ColorFromHex(0x2B4A7A, 0.9f);
        titleLabel->shadowColor = ColorFromHex(0x000000, 0.3f);
        titleLabel->shadowOffset = {0.0f, 10.0f};
        titleLabel->shadowSoftness = 8.0f;
        GameObject* score =
            Label("Score", "128", "display", 220.0f, {0.5f, 0.0f}, {0.0f, 560.0f}, {800.0f, 260.0f});
        score->GetComponent<UiLabel>()->outlineWidth = 6.0f;
        Label("Best", "BEST 342", "display", 60.0f, {0.5f, 0.0f}, {0.0f, 760.0f}, {800.0f, 90.0f});

        UiButton* play = Button("Play", {0.5f, 0.5f}, {0.0f, 220.0f}, {520.0f, 200.0f});
        Panel(&play->GetGameObject(), ColorFromHex(0x3CC46B), 100.0f, 24.0f)->borderWidth = 8.0f;
        play->GetGameObject().GetComponent<UiImage>()->borderColor = ColorFromHex(0xFFFFFF, 0.9f);
        Label("PlayIcon", "\uf04b", "icons", 110.0f, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f},
              &play->GetGameObject());

        const char* icons[] = {"\uf013", "\uf028", "\uf091", "\uf005", "\uf1e0"};
        // The bound has to match the number of icons. The buttons sit 200 units apart at x -400,
        // -200, 0, 200 and 400, and a radius of 75 on a 150 unit square makes them round.
        for (int i = 0; i < 5; ++i) {
            UiButton* button = Button("Menu" + std::to_string(i), {0.5f, 1.0f},
                                      {-400.0f + 200.0f * static_cast<float>(i), -80.0f}, {150.0f, 150.0f});
            Panel(&button->GetGameObject(), ColorFromHex(0xFFFFFF), 75.0f, 16.0f);
            auto* icon = Label("Icon", icons[i], "icons", 70.0f, {0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 150.0f},
                               &button->GetGameObject())
                             ->GetComponent<UiLabel>();
            icon->color = ColorFromHex(0x2B4A7A);
        }
        // One button is disabled so that the batch limit is also checked with a disabled tint on
        // screen.
        if (auto* disabled = runtime.Find("Menu4")->GetComponent<UiButton>()) {
            disabled->SetInteractable(false);
        }

        GameObject* card = Box("Card", {0.5f, 0.5f}, {0.0f, 500.0f}, {900.0f, 300.0f});
        Panel(card, ColorFromHex(0xFFFFFF, 0.95f), 40.0f, 30.0f);
        auto* caption = Label("Caption", "GRAB YOUR REWARD! Come back every six hours for more coins.",
                              "display", 44.0f, {0.5f, 0.0f}, {60.0f, 100.0f}, {700.0f, 140.0f}, card)
                            ->GetComponent<UiLabel>();
        caption->color = ColorFromHex(0x2B4A7A);
        caption->wrap = true;
        caption->align = TextAlign::Left;
        caption->font = "display";
        Label("Small", "Small print 0123456789 at 30 units", "display", 30.0f, {0.0f, 0.0f}, {20.0f, 40.0f},
              {600.0f, 50.0f})
            ->GetComponent<UiLabel>()
            ->color = ColorFromHex(0x2B4A7A);
        runtime.Find("Small")->GetComponent<UiLabel>()->align = TextAlign::Left;
        auto* gift =
            Label("Gift", "\uf06b", "icons", 90.0f, {0.0f, 0.0f}, {40.0f, 40.0f}, {120.0f, 120.0f}, card)
                ->GetComponent<UiLabel>();
        gift->color = ColorFromHex(0xE5396B);
        GameObject* track = Box("Track", {0.5f, 1.0f}, {-60.0f, -50.0f}, {700.0f, 36.0f}, card);
        Panel(track, ColorFromHex(0xDDE6EE), 18.0f, 0.0f);
        // The bar has the track's size and sits on its left edge; the fill cuts it, so 0.65 shows
        // 455 of its 700 units.
        GameObject* bar = Box("Bar", {0.0f, 0.5f}, {0.0f, 0.0f}, {700.0f, 36.0f}, track);
        auto* barImage = Panel(bar, ColorFromHex(0xFFB800), 18.0f, 0.0f);
        barImage->fillMethod = UiImage::FillMethod::Horizontal;
        barImage->fillAmount = 0.65f;
        GameObject* timer = Box("Timer", {1.0f, 1.0f}, {-40.0f, -20.0f}, {100.0f, 100.0f}, card);
        auto* timerImage = Panel(timer, ColorFromHex(0xE5396B), 50.0f, 0.0f);
        timerImage->fillMethod = UiImage::FillMethod::Radial;
        timerImage->fillAmount = 0.7f;
    }
};

TEST_F(UiDemoTest, StartScreenIsDrawnInAFewBatchesAtBothSizes) {
    BuildDemo();
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1280, 720}}) {
        const Image picture = Draw(width, height);
        ASSERT_EQ(picture.width, width);
        SaveIfAsked(picture, "demo_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
        // The zoomed area is given in pixels, so it is tied to this size: 270 by 150 pixels become
        // 1080 by 600.
        if (width == 540) {
            SaveZoomIfAsked(picture, {0, 10, 270, 150}, 4, "demo_zoom.png");
        }
        EXPECT_LE(ui.LastDrawCalls(), 2) << "shapes and glyphs share one batch";
        // The play button's body has its green below the icon.
        const Rect play = runtime.Find("Play")->GetComponent<UiRect>()->ScreenRect();
        // In units this is 104 from the left of a 520 wide button: past the 100 unit rounded end,
        // and short of the icon's box, which starts at 160.
        const glm::vec4 body = At(picture, {play.x + play.width * 0.2f, play.Center().y});
        EXPECT_NEAR(body.g, 0xC4, 3);
    }
}

}  // namespace
}  // namespace engine::testing

/*
 * Compares the screen rectangles of UI elements with numbers worked out by hand. Anchors, pivot,
 * position and size are in canvas units, and the canvas scale turns them into pixels. A Frame has
 * to run after each change before a rectangle or the canvas size is read, because that is when
 * layout is resolved. Two tables feed the parameterised tests, one for placing a box at a fixed
 * screen size and one for screen shapes; the remaining tests cover nesting and hits on rotated
 * elements.
 */
#include "tests/platform/ui/UiFixture.h"

namespace engine::testing {
namespace {

// Scale and rotation in degrees go to the object's transform; the other inputs go to its UiRect.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 pivot;
    Vector2 position;
    Vector2 size;
    Vector2 scale;
    float rotation;
    Vector2 offset;
    Rect expected;  // screen pixels at 540 × 960 (half the reference size)
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

// With separate anchors, size is added to the span between them. "stretched with margins" is 1080
// - 40 = 1040 wide and 1920 - 60 = 1860 high, its pivot at (540 - 10, 960 - 10). The left top
// corner is then (530 - 520, 950 - 930) = (10, 20), or (5, 10) in pixels at half scale.
const LayoutCase kLayoutCases[] = {
    {"centred point",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {200, 100},
     {1, 1},
     0,
     {0, 0},
     {220, 455, 100, 50}},
    {"top-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {1, 1}, 0, {0, 0}, {5, 10, 50, 25}},
    {"bottom-right corner, y down",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -20},
     {100, 50},
     {1, 1},
     0,
     {0, 0},
     {485, 925, 50, 25}},
    {"pivot at its top-left",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     {200, 100},
     {1, 1},
     0,
     {0, 0},
     {270, 480, 100, 50}},
    {"stretched with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {-10, -10},
     {-40, -60},
     {1, 1},
     0,
     {0, 0},
     {5, 10, 520, 930}},
    {"stretched across",
     {0, 0.5f},
     {1, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {-100, 80},
     {1, 1},
     0,
     {0, 0},
     {25, 460, 490, 40}},
    {"scaled about its pivot",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 100},
     {2, 2},
     0,
     {0, 0},
     {220, 430, 100, 100}},
    {"scaled about a corner pivot",
     {0, 0},
     {0, 0},
     {0, 0},
     {0, 0},
     {100, 100},
     {2, 0.5f},
     0,
     {0, 0},
     {0, 0, 100, 25}},
    {"turned a quarter",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {200, 100},
     {1, 1},
     90,
     {0, 0},
     {245, 430, 50, 100}},
    {"turned a quarter about a corner, counter-clockwise",
     {0, 0},
     {0, 0},
     {0, 0},
     {100, 100},
     {200, 100},
     {1, 1},
     90,
     {0, 0},
     {50, -50, 50, 100}},
    {"tween offset",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 100},
     {1, 1},
     0,
     {20, 40},
     {255, 475, 50, 50}},
};

class UiLayoutTest : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(UiLayoutTest, RectangleLandsWhereAnchorsPivotAndTransformPutIt) {
    const LayoutCase& c = GetParam();
    GameObject* object = runtime.CreateObject("Box", canvasObject);
    auto* rect = object->AddComponent<UiRect>();
    rect->SetAnchors(c.anchorMin, c.anchorMax);
    rect->SetPivot(c.pivot);
    rect->SetPosition(c.position);
    rect->SetSize(c.size);
    rect->offset = c.offset;
    object->GetTransform().SetLocalScale({c.scale.x, c.scale.y, 1.0f});
    object->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, c.rotation});
    Frame();
    // For a turned box this is the upright rectangle around it: 200 × 100 units turned by 90
    // degrees reads as 50 × 100 pixels.
    const Rect r = rect->ScreenRect();
    EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
    EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, UiLayoutTest, ::testing::ValuesIn(kLayoutCases));

TEST_F(UiTest, ChildIsLaidOutInsideItsParentsRectangle) {
    GameObject* parent = runtime.CreateObject("Parent", canvasObject);
    auto* parentRect = parent->AddComponent<UiRect>();
    parentRect->Place({0, 0}, {100, 100}, {400, 400});
    GameObject* child = Box("Child", {1, 1}, {0, 0}, {100, 100}, parent);
    parent->GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
    Frame();
    // The parent's scale about its top-left pivot shrinks the child's place inside it too.
    const Rect r = child->GetComponent<UiRect>()->ScreenRect();
    // Inside the parent the child spans 300 to 400 units. Halved, that is 150 to 200, and with the
    // parent's 100 it is 250 to 300, so 125 to 150 in pixels.
    EXPECT_NEAR(r.x, 50.0f + 75.0f, 1e-3f);
    EXPECT_NEAR(r.y, 50.0f + 75.0f, 1e-3f);
    EXPECT_NEAR(r.width, 25.0f, 1e-3f);
}

TEST_F(UiTest, RotatedButtonIsPressedWhereItIsDrawn) {
    UiButton* bar = Button("Bar", {0.5f, 0.5f}, {0, 0}, {400, 40});
    Frame();
    // Lying flat, a point 80 px above the centre misses the thin bar.
    Tap({270.0f, 400.0f});
    EXPECT_TRUE(clicks.empty());
    // Flat, the bar covers y 470 to 490; turned, it covers x 260 to 280 and y 380 to 580, so the
    // same tap now lands on it.
    bar->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    Frame();
    Tap({270.0f, 400.0f});
    EXPECT_EQ(clicks.size(), 1u);
}

struct ScreenCase {
    const char* name;
    int width;
    int height;
    Canvas::ScaleMode mode;
    float match;
    float scale;
    Vector2 canvasSize;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

// Fit takes the smaller of width / 1080 and height / 1920. For 1280 × 720 these are 1.185 and
// 0.375, so the scale is 0.375 and the canvas is 1280 / 0.375 = 3413.333 units wide. Match uses
// the width ratio at 0 and the height ratio at 1, so one side may fall below the reference: 720 /
// 1.185 gives 607.5.
const ScreenCase kScreenCases[] = {
    {"reference", 1080, 1920, Canvas::ScaleMode::Fit, 0.5f, 1.0f, {1080, 1920}},
    {"half", 540, 960, Canvas::ScaleMode::Fit, 0.5f, 0.5f, {1080, 1920}},
    {"landscape keeps the whole height", 1280, 720, Canvas::ScaleMode::Fit, 0.5f, 0.375f, {3413.333f, 1920}},
    {"tall phone keeps the whole width", 1080, 2400, Canvas::ScaleMode::Fit, 0.5f, 1.0f, {1080, 2400}},
    {"match width", 1280, 720, Canvas::ScaleMode::Match, 0.0f, 1280.0f / 1080.0f, {1080, 607.5f}},
    {"match height", 1280, 720, Canvas::ScaleMode::Match, 1.0f, 0.375f, {3413.333f, 1920}},
};

class UiScreenTest : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(UiScreenTest, CanvasFollowsTheScreenSize) {
    const ScreenCase& c = GetParam();
    canvas->scaleMode = c.mode;
    canvas->matchWidthOrHeight = c.match;
    GameObject* centred = Box("Centred", {0.5f, 0.5f}, {0, 0}, {200, 100});
    GameObject* corner = Box("Corner", {1, 1}, {0, 0}, {100, 100});
    // Lays everything out at the fixture's 540 × 960 first, so the next frame has to react to a
    // changed size and not just start with it.
    Frame();
    runtime.SetScreenSize(c.width, c.height);
    Frame();
    EXPECT_NEAR(canvas->Scale(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas->Size().x, c.canvasSize.x, 1e-2f);
    EXPECT_NEAR(canvas->Size().y, c.canvasSize.y, 1e-2f);
    const Vector2 centre = CentreOf(centred);
    EXPECT_NEAR(centre.x, c.width * 0.5f, 1e-2f);
    EXPECT_NEAR(centre.y, c.height * 0.5f, 1e-2f);
    const Rect r = corner->GetComponent<UiRect>()->ScreenRect();
    EXPECT_NEAR(r.x + r.width, static_cast<float>(c.width), 1e-2f) << "the right edge stays on the screen's";
    EXPECT_NEAR(r.y + r.height, static_cast<float>(c.height), 1e-2f);
    EXPECT_NEAR(r.width, 100.0f * c.scale, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, UiScreenTest, ::testing::ValuesIn(kScreenCases));

}  // namespace
}  // namespace engine::testing

/*
 * Checks the helpers that build UI objects in code: nodes, fills, panels, shadows, labels,
 * canvases and buttons. Each test builds its objects in the 540 × 960 runtime of the fixture, runs
 * a frame, and then compares screen rectangles, component fields or click counts. Positions and
 * sizes are given in canvas units, two to a screen pixel here, while taps are aimed in screen
 * pixels.
 */
#include "platform/ui/UiKit.h"

#include "tests/platform/ui/UiFixture.h"

namespace engine::testing {
namespace {

class UiKitTest : public UiTest {
protected:
    // Runs after the base constructor has reset the static state, so that reset cannot undo the
    // loading. A font that fails to load is a fatal failure, on which googletest skips the test
    // body.
    void SetUp() override { LoadTestFonts(); }
};

struct NodeCase {
    const char* name;
    Vector2 anchor;
    Vector2 position;
    Rect expected;  // screen pixels at 540 × 960, half the canvas units
};

// A node's anchor is its pivot too, so the position moves that corner or middle of it.
TEST_F(UiKitTest, ANodeSitsAtItsAnchorMovedByItsPositionAndAFillCoversItsParent) {
    // The bottom-right case traced: the corner (540, 960) moves by half of (-40, -20) to (520,
    // 950), and since that is the node's own bottom-right corner, taking off its 100 × 50 pixels
    // puts its top left at (420, 900). Y grows downwards.
    const NodeCase cases[] = {
        {"top-left, moved right and down", {0.0f, 0.0f}, {40.0f, 20.0f}, {20.0f, 10.0f, 100.0f, 50.0f}},
        {"middle", {0.5f, 0.5f}, {0.0f, 0.0f}, {220.0f, 455.0f, 100.0f, 50.0f}},
        {"bottom-right, moved back in", {1.0f, 1.0f}, {-40.0f, -20.0f}, {420.0f, 900.0f, 100.0f, 50.0f}},
        {"top middle", {0.5f, 0.0f}, {0.0f, 100.0f}, {220.0f, 50.0f, 100.0f, 50.0f}},
    };
    std::vector<GameObject*> nodes;
    std::vector<GameObject*> fills;
    for (const NodeCase& c : cases) {
        nodes.push_back(UiKit::Node(*canvasObject, c.name, c.anchor, c.position, {200.0f, 100.0f}));
        // The fill is given no size, so its rectangle can only come from the node it hangs under.
        fills.push_back(UiKit::Fill(*nodes.back(), "Fill"));
    }
    Frame();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(nodes[i]->Name(), cases[i].name);
        EXPECT_EQ(nodes[i]->GetTransform().Parent(), &canvasObject->GetTransform());
        const Rect rect = nodes[i]->GetComponent<UiRect>()->ScreenRect();
        EXPECT_NEAR(rect.x, cases[i].expected.x, 0.01f);
        EXPECT_NEAR(rect.y, cases[i].expected.y, 0.01f);
        EXPECT_NEAR(rect.width, cases[i].expected.width, 0.01f);
        EXPECT_NEAR(rect.height, cases[i].expected.height, 0.01f);
        const Rect filled = fills[i]->GetComponent<UiRect>()->ScreenRect();
        EXPECT_NEAR(filled.x, rect.x, 0.01f);
        EXPECT_NEAR(filled.y, rect.y, 0.01f);
        EXPECT_NEAR(filled.width, rect.width, 0.01f);
        EXPECT_NEAR(filled.height, rect.height, 0.01f);
    }
}

TEST_F(UiKitTest, PanelsShadowsAndLabelsCarryWhatTheyWereGiven) {
    GameObject* card = UiKit::Node(*canvasObject, "Card", {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 300.0f});
    const Color fill = ColorFromHex(0x5B5FEF);
    UiImage* panel = UiKit::AddPanel(*card, fill, 24.0f);
    // The shadow is not a component of its own: its size, offset and colour are fields of the
    // panel's image, which is where the checks below read them.
    UiKit::AddShadow(*panel, 30.0f, {0.0f, 9.0f}, {0.0f, 0.0f, 0.0f, 0.2f});
    UiLabel* label = UiKit::AddLabel(*card, "Hello", "display", 64.0f, ColorFromHex(0xFFFFFF));
    Frame();

    EXPECT_EQ(card->GetComponent<UiImage>(), panel);
    EXPECT_EQ(panel->color, fill);
    EXPECT_FLOAT_EQ(panel->cornerRadius, 24.0f);
    EXPECT_FLOAT_EQ(panel->shadowSize, 30.0f);
    EXPECT_EQ(panel->shadowOffset, Vector2(0.0f, 9.0f));
    EXPECT_FLOAT_EQ(panel->shadowColor.a, 0.2f);
    EXPECT_EQ(card->GetComponent<UiLabel>(), label);
    EXPECT_EQ(label->Text(), "Hello");
    EXPECT_EQ(label->font, "display");
    EXPECT_FLOAT_EQ(label->fontSize, 64.0f);
    EXPECT_EQ(label->color, ColorFromHex(0xFFFFFF));
    // Measured in the font it names: five glyphs of real width.
    EXPECT_GT(label->PreferredSize(1000.0f).x, 64.0f);
}

// The canvas of the higher sort order is hit first, also when it was made first.
TEST_F(UiKitTest, AButtonOnTheCanvasAboveTakesThePressAndRunsItsClick) {
    GameObject* above = runtime.CreateObject("Above");
    Canvas* aboveCanvas = UiKit::AddCanvas(*above, 5);
    GameObject* below = runtime.CreateObject("Below");
    UiKit::AddCanvas(*below, 1);
    EXPECT_EQ(above->GetComponent<Canvas>(), aboveCanvas);
    EXPECT_EQ(aboveCanvas->sortOrder, 5);
    ASSERT_NE(above->GetComponent<UiRect>(), nullptr);

    int aboveClicks = 0;
    int belowClicks = 0;
    // On screen this button covers x 195 to 345 and y 405 to 555, in the middle of the one below,
    // which covers x 120 to 420 and y 330 to 630.
    GameObject* top = UiKit::Node(*above, "Top", {0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 300.0f});
    UiKit::AddPanel(*top, ColorFromHex(0xFFFFFF), 0.0f);
    UiButton* topButton = UiKit::AddButton(*top, [&aboveClicks] { ++aboveClicks; });
    GameObject* under = UiKit::Node(*below, "Under", {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 600.0f});
    UiKit::AddPanel(*under, ColorFromHex(0x000000), 0.0f);
    UiKit::AddButton(*under, [&belowClicks] { ++belowClicks; });
    // A button made without an action still takes its presses from what lies under it.
    GameObject* mute = UiKit::Node(*above, "Mute", {0.0f, 0.0f}, {260.0f, 680.0f}, {100.0f, 100.0f});
    UiKit::AddButton(*mute, nullptr);
    // The taps are aimed at the centres of screen rectangles, so a frame runs before they are
    // read.
    Frame();

    EXPECT_EQ(top->GetComponent<UiButton>(), topButton);
    Tap(CentreOf(top));
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 0);
    // 120 pixels below the centre is (270, 600): past the upper button's lower edge at 555 but
    // still inside the lower one, which now gets the click.
    Tap(CentreOf(under) + Vector2(0.0f, 120.0f));
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 1);
    // The mute button's centre is (155, 365), inside the lower button and clear of the upper one,
    // so a press that fell through would raise belowClicks to 2.
    Tap(CentreOf(mute));
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 1);
}

}  // namespace
}  // namespace engine::testing

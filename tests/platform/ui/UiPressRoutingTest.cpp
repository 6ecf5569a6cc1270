/*
 * Checks who receives a pointer press when UI and physics share the screen: either the UI claims
 * it or it falls through to the collider behind. The fixture puts a large trigger in front of the
 * main camera and a button on the canvas, and a table of cases moves the press point, disables the
 * button or adds a blocker. The test queues a press, runs a frame, queues the release and runs
 * another, then compares the claim, the clicks and the collider's count.
 */
#include "platform/core/Camera.h"
#include "platform/core/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiBlocker.h"
#include "tests/platform/ui/UiFixture.h"

namespace engine::testing {
namespace {

/// Counts pointer presses on its object's collider, as the game's tap catcher would.
class TapCatcher : public ComponentOf<TapCatcher> {
public:
    int presses = 0;
    void OnMouseDown() override { ++presses; }
};

enum class Where { Button, EmptyCanvas, DisabledButton, UnderModal, BesidePanel, OnPanel };

// The two counts are exact totals after one press and release; the claim is compared both between
// the two and after them.
struct RoutingCase {
    const char* name;
    Where where;
    int collidersPressed;
    int clicks;
    bool claimed;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// struct's raw bytes.
void PrintTo(const RoutingCase& c, std::ostream* out) {
    *out << c.name;
}

const RoutingCase kRoutingCases[] = {
    {"a button takes the press", Where::Button, 0, 1, true},
    {"empty canvas lets it through", Where::EmptyCanvas, 1, 0, false},
    {"a disabled button still takes it", Where::DisabledButton, 0, 0, true},
    {"a modal takes it anywhere", Where::UnderModal, 0, 0, true},
    {"a panel blocker leaves the button beside it", Where::BesidePanel, 0, 1, true},
    {"a panel blocker takes its own rectangle", Where::OnPanel, 0, 0, true},
};

/// A real physics world with a full-view trigger in front of the main camera, and one button.
class UiPressRoutingTest : public UiTest, public ::testing::WithParamInterface<RoutingCase> {
protected:
    UiPressRoutingTest() {
        GameObject* cameraObject = runtime.CreateObject("Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        cameraObject->AddComponent<Camera>();
        GameObject* catcherObject = runtime.CreateObject("Catcher");
        auto* box = catcherObject->AddComponent<BoxCollider>();
        box->size = {100.0f, 100.0f, 0.1f};
        box->isTrigger = true;
        catcher = catcherObject->AddComponent<TapCatcher>();
        button = Button("Button", {0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 300.0f});
        Frame();
    }

    // Members are built before the constructor body runs, so the world already exists when the
    // body adds the collider.
    PhysicsWorld world{runtime};
    TapCatcher* catcher = nullptr;
    UiButton* button = nullptr;
};

TEST_P(UiPressRoutingTest, ClaimedPressesNeverReachColliders) {
    const RoutingCase& c = GetParam();
    Vector2 at = CentreOf(&button->GetGameObject());
    switch (c.where) {
        case Where::Button:
            break;
        case Where::EmptyCanvas:
            at = {20.0f, 20.0f};
            break;
        case Where::DisabledButton:
            button->SetInteractable(false);
            break;
        case Where::UnderModal:
            // The modal box is just 10 by 10 at the top, while the press lands near the bottom
            // left, so the claim comes from the blocker's default reach and not from the box's own
            // area.
            Box("Modal", {0.5f, 0.0f}, {0.0f, 0.0f}, {10.0f, 10.0f})->AddComponent<UiBlocker>();
            at = {20.0f, 900.0f};
            break;
        case Where::BesidePanel:
        case Where::OnPanel: {
            GameObject* panel = Box("Panel", {0.0f, 0.0f}, {0.0f, 0.0f}, {200.0f, 200.0f});
            panel->AddComponent<UiBlocker>()->fullCanvas = false;
            // For BesidePanel the point stays on the button's centre; OnPanel moves it into the
            // panel's corner.
            if (c.where == Where::OnPanel) {
                at = {50.0f, 50.0f};
            }
            break;
        }
    }
    Queue(InputEvent::Type::PointerDown, at);
    Frame();
    EXPECT_EQ(Input::IsPressClaimed(), c.claimed);
    EXPECT_TRUE(Input::GetMouseButtonDown()) << "raw input reports every press";
    Queue(InputEvent::Type::PointerUp, at);
    Frame();
    EXPECT_EQ(catcher->presses, c.collidersPressed);
    EXPECT_EQ(static_cast<int>(clicks.size()), c.clicks);
    EXPECT_EQ(Input::IsPressClaimed(), c.claimed) << "the claim lasts through the release";
}

INSTANTIATE_TEST_SUITE_P(Presses, UiPressRoutingTest, ::testing::ValuesIn(kRoutingCases),
                         [](const auto& test) {
                             std::string name = test.param.name;
                             for (char& ch : name) {
                                 // Test names may hold just letters, digits and underscores, so "a
                                 // button takes the press" becomes "a_button_takes_the_press". The
                                 // cast matters because isalnum is undefined for negative char
                                 // values.
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace engine::testing

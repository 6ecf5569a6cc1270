/*
 * Sends pointer events through whole frames and checks which button is clicked, and whether the UI
 * claims the press. Events are queued on the runtime and take effect in the next Frame, so press
 * and release are followed over separate frames. Listeners added by the fixture append the
 * button's name to a shared list, which the tests read as the click history. Most tests aim at the
 * centre of one button and vary what is hidden, moved or laid over it.
 */
#include "platform/core/Input.h"
#include "platform/ui/UiBlocker.h"
#include "tests/platform/ui/UiFixture.h"

namespace engine::testing {
namespace {

class UiInputTest : public UiTest {
protected:
    UiInputTest() {
        play = Button("Play", {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 200.0f});
        // Lays the button out, so that its screen position can be read. At half scale its 400 ×
        // 200 units cover pixels 170 to 370 across and 430 to 530 down.
        Frame();
    }
    UiButton* play = nullptr;
};

TEST_F(UiInputTest, PressAndReleaseOnTheButtonClicksOnRelease) {
    const Vector2 centre = CentreOf(&play->GetGameObject());
    EXPECT_EQ(centre, Vector2(270.0f, 480.0f));
    Queue(InputEvent::Type::PointerDown, centre);
    Frame();
    EXPECT_TRUE(play->IsPressed());
    EXPECT_TRUE(Input::IsPressClaimed());
    EXPECT_TRUE(clicks.empty()) << "a click fires on release, not on the press";
    Queue(InputEvent::Type::PointerUp, centre);
    Frame();
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    EXPECT_FALSE(play->IsPressed());
}

TEST_F(UiInputTest, ReleaseOutsideTheButtonDoesNotClick) {
    const Vector2 centre = CentreOf(&play->GetGameObject());
    Queue(InputEvent::Type::PointerDown, centre);
    Frame();
    Queue(InputEvent::Type::PointerMove, {10.0f, 10.0f});
    Frame();
    EXPECT_FALSE(play->IsPressed()) << "the pressed look follows the pointer";
    Queue(InputEvent::Type::PointerUp, {10.0f, 10.0f});
    Frame();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiInputTest, ButtonHiddenWhileHeldDoesNotClick) {
    const Vector2 centre = CentreOf(&play->GetGameObject());
    Queue(InputEvent::Type::PointerDown, centre);
    Frame();
    // The button goes away between press and release, so the release finds it inactive and the
    // held state has to be dropped as well.
    play->GetGameObject().SetActive(false);
    Queue(InputEvent::Type::PointerUp, centre);
    Frame();
    EXPECT_TRUE(clicks.empty());
    play->GetGameObject().SetActive(true);
    EXPECT_FALSE(play->IsPressed()) << "it does not come back held";
}

TEST_F(UiInputTest, ListenerMayDestroyItsOwnButton) {
    GameObject* object = &play->GetGameObject();
    // Listeners run in the order added: the fixture's records "Play", this one destroys the
    // button, and the next must still run. The list being walked therefore has to outlive the
    // button.
    play->AddListener([this, object] { runtime.DestroyImmediate(object); });
    play->AddListener([this] { clicks.push_back("second"); });
    Tap(CentreOf(object));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "second"}));
    // The button is gone and its pointers must not be used, so the spot is given in numbers.
    Tap({270.0f, 480.0f});
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(UiInputTest, TopmostWidgetTakesThePress) {
    UiButton* over = Button("Over", {0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 100.0f});
    Frame();
    Tap(CentreOf(&play->GetGameObject()));
    EXPECT_EQ(clicks, std::vector<std::string>{"Over"}) << "drawn later, hit first";
    auto* front = runtime.CreateObject("Front")->AddComponent<Canvas>();
    front->GetGameObject().AddComponent<UiRect>();
    front->sortOrder = 5;
    // Sort order beats creation order: the newer canvas has 5 and stays behind this one with 10,
    // though its button covers the same spot.
    canvas->sortOrder = 10;
    (void)over;
    Button("Front", {0.5f, 0.5f}, {0.0f, 0.0f}, {800.0f, 800.0f}, &front->GetGameObject());
    Frame();
    Tap(CentreOf(&play->GetGameObject()));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Over"})) << "a canvas sorted higher is on top";
    canvas->sortOrder = 0;
    Tap(CentreOf(&play->GetGameObject()));
    EXPECT_EQ(clicks.back(), "Front");
}

TEST_F(UiInputTest, PressOnEmptyCanvasIsNotClaimed) {
    Tap({10.0f, 10.0f});
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(Input::IsPressClaimed());
}

TEST_F(UiInputTest, InactiveButtonTakesNothing) {
    const Vector2 centre = CentreOf(&play->GetGameObject());
    play->GetGameObject().SetActive(false);
    Tap(centre);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(Input::IsPressClaimed());
}

TEST_F(UiInputTest, FadedOutPanelTakesNoPresses) {
    GameObject* panel = Box("Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, {1000.0f, 1000.0f});
    Button("Hidden", {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 200.0f}, panel);
    // Only the parent is faded; the button inside keeps its own alpha. The press must fall through
    // to "Play", which has the same place and size.
    panel->GetComponent<UiRect>()->alpha = 0.0f;
    Tap(CentreOf(&play->GetGameObject()));
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    panel->GetComponent<UiRect>()->alpha = 0.05f;
    Tap(CentreOf(&play->GetGameObject()));
    EXPECT_EQ(clicks.back(), "Hidden") << "faint but visible still counts";
}

TEST_F(UiInputTest, BlockerEatsPressesMeantForWidgetsBelowIt) {
    const Vector2 centre = CentreOf(&play->GetGameObject());
    GameObject* modal = Box("Modal", {0.5f, 0.5f}, {0.0f, 0.0f}, {10.0f, 10.0f});
    auto* blocker = modal->AddComponent<UiBlocker>();
    Tap(centre);
    EXPECT_TRUE(clicks.empty());
    // The claim is still readable after the release frame, while the count of 1 shows that press
    // and release make one blocked press.
    EXPECT_TRUE(Input::IsPressClaimed());
    EXPECT_EQ(blocker->BlockedCount(), 1);
}

}  // namespace
}  // namespace engine::testing

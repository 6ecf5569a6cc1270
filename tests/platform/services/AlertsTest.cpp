/*
 * Plays alerts through the dialog on screen: a test asks for an alert, runs a frame so that the
 * dialog appears, presses a button by name and checks which index reaches the handler. Completions
 * are gathered as tagged strings in one list, so a single comparison proves who was answered, with
 * what and in which order. Alerts asked for while one is open wait their turn, and the tests
 * follow that queue by reading the title after each press.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/services/DesktopAlerts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiButton.h"
#include "tests/platform/services/ServicesTestSupport.h"

namespace engine {
namespace {

class AlertsTest : public ServicesTest {
protected:
    // Records "<tag>:<index>" when `handle` completes.
    void Watch(const std::shared_ptr<AlertHandle>& handle, const std::string& tag) {
        // A null handle ends only this helper, before it is used; the test itself continues with
        // the failure recorded.
        ASSERT_NE(handle, nullptr);
        handle->OnComplete(
            [this, tag](int index) { completions.push_back(tag + ":" + std::to_string(index)); });
    }
    // The title on screen after a frame, or "(none)" when no dialog is shown.
    std::string OnScreen() {
        // The frame comes first because requests and presses made since the last one have to reach
        // the screen before it is read.
        driver.RunFrame();
        return Shown("AlertCard") ? TextOf("AlertTitle") : "(none)";
    }

    DesktopAlerts& alerts = DesktopAlerts::Default();
    std::vector<std::string> completions;
};

TEST_F(AlertsTest, EachButtonOnTheDialogCompletesWithItsIndex) {
    EXPECT_EQ(&Alerts::Current(), &alerts);
    const struct {
        std::vector<std::string> buttons;
        const char* pressed;
        const char* expected;
    } cases[] = {
        {{"OK"}, "AlertButton0", "alert:0"},
        {{"Yes", "No"}, "AlertButton0", "alert:0"},
        {{"Yes", "No"}, "AlertButton1", "alert:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed);
        // The cases share one fixture, so an answer left from the previous case would make the
        // comparison below fail.
        completions.clear();
        const auto handle =
            c.buttons.size() == 1
                ? alerts.ShowOneButtonAlert("Exit Game", "Are you sure you want to exit?", c.buttons[0])
                : alerts.ShowTwoButtonsAlert("Exit Game", "Are you sure you want to exit?", c.buttons[0],
                                             c.buttons[1]);
        Watch(handle, "alert");
        EXPECT_EQ(OnScreen(), "Exit Game");
        EXPECT_EQ(TextOf("AlertMessage"), "Are you sure you want to exit?");
        // The dialog is reused between cases, so a one-button alert must also hide the second
        // button.
        EXPECT_EQ(Shown("AlertButton1"), c.buttons.size() == 2);
        for (std::size_t i = 0; i < c.buttons.size(); ++i) {
            EXPECT_EQ(TextOf("AlertButton" + std::to_string(i) + "Caption"), c.buttons[i]);
        }
        EXPECT_TRUE(handle->IsOpen());
        Press(c.pressed);
        EXPECT_FALSE(handle->IsOpen());
        EXPECT_EQ(completions, std::vector<std::string>{c.expected});
        EXPECT_EQ(OnScreen(), "(none)");
    }
}

TEST_F(AlertsTest, ASecondAlertWaitsUntilTheFirstIsAnswered) {
    Watch(alerts.ShowTwoButtonsAlert("first", "", "Yes", "No"), "first");
    Watch(alerts.ShowOneButtonAlert("second", "", "OK"), "second");
    EXPECT_EQ(OnScreen(), "first");
    // Only the second alert counts as waiting; the one on screen does not.
    EXPECT_EQ(alerts.WaitingCount(), 1u);
    Press("AlertButton1");
    EXPECT_EQ(OnScreen(), "second");
    EXPECT_FALSE(Shown("AlertButton1"));
    Press("AlertButton0");
    EXPECT_EQ(OnScreen(), "(none)");
    EXPECT_EQ(completions, (std::vector<std::string>{"first:1", "second:0"}));
}

TEST_F(AlertsTest, AnAlertAskedForByACompletionQueuesBehindTheWaitingOnes) {
    const auto first = alerts.ShowOneButtonAlert("first", "", "OK");
    Watch(alerts.ShowOneButtonAlert("second", "", "OK"), "second");
    // The third alert is requested from inside the first one's completion, while the second
    // already waits. It must neither jump ahead nor be lost. The first has no Watch, so its answer
    // is missing from the expected list.
    first->OnComplete([this](int) { Watch(alerts.ShowOneButtonAlert("third", "", "OK"), "third"); });
    EXPECT_EQ(OnScreen(), "first");
    Press("AlertButton0");
    EXPECT_EQ(OnScreen(), "second");
    Press("AlertButton0");
    EXPECT_EQ(OnScreen(), "third");
    Press("AlertButton0");
    EXPECT_EQ(completions, (std::vector<std::string>{"second:0", "third:0"}));
}

TEST_F(AlertsTest, TheDialogTakesPressesMeantForTheGameBelowIt) {
    GameObject* screen = runtime.CreateObject("GameScreen");
    screen->AddComponent<UiRect>();
    screen->AddComponent<Canvas>();
    GameObject* play = runtime.CreateObject("PlayButton", screen);
    // The button fills its parent, so it also lies under the dialog, and only the dialog can keep
    // a press from reaching it.
    play->AddComponent<UiRect>()->Fill();
    int plays = 0;
    play->AddComponent<UiButton>()->AddListener([&plays] { ++plays; });

    Watch(alerts.ShowOneButtonAlert("t", "m", "OK"), "alert");
    EXPECT_EQ(OnScreen(), "t");
    Press("PlayButton");
    EXPECT_EQ(plays, 0);
    EXPECT_TRUE(Input::IsPressClaimed());
    EXPECT_TRUE(completions.empty()) << "a press on the card answers nothing";
    Press("AlertButton0");
    // The same press gets through once the alert is answered, which proves that the listener works
    // and that the zero above was the dialog's doing.
    Press("PlayButton");
    EXPECT_EQ(plays, 1);
}

TEST_F(AlertsTest, EveryDialogPopsInAndThenRests) {
    const auto cardScale = [this] { return runtime.Find("AlertCard")->GetTransform().LocalScale().x; };
    // The second opening matters: the first leaves the card at scale 1, so without a restart of
    // the animation the check for less than 0.95 would fail.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        alerts.ShowOneButtonAlert("t", "m", "OK");
        driver.RunFrame();
        EXPECT_LT(cardScale(), 0.95f);
        driver.RunSeconds(0.4);
        EXPECT_EQ(cardScale(), 1.0f);
        Press("AlertButton0");
    }
}

TEST_F(AlertsTest, AHandlerAddedAfterCompletionHearsTheIndexOnceAndOtherIndicesAreIgnored) {
    const auto handle = alerts.ShowTwoButtonsAlert("t", "m", "Yes", "No");
    // Two buttons have the indices 0 and 1, so 2 matches neither and must leave the alert open.
    alerts.Press(2);
    EXPECT_TRUE(handle->IsOpen());
    alerts.Press(1);
    // The handler is added after the answer and is told the stored index 1. The later Complete(0)
    // must neither replace that answer nor call the handler again.
    Watch(handle, "late");
    handle->Complete(0);
    EXPECT_EQ(completions, std::vector<std::string>{"late:1"});
}

}  // namespace
}  // namespace engine

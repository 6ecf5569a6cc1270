#include <memory>
#include <string>
#include <vector>

#include "platform/services/DesktopAlerts.h"
#include "tests/platform/services/ServicesTestSupport.h"

namespace engine {
namespace {

class AlertsTest : public ServicesTest {
protected:
    // Records "<tag>:<index>" when `handle` completes.
    void Watch(const std::shared_ptr<AlertHandle>& handle, const std::string& tag) {
        ASSERT_NE(handle, nullptr);
        handle->OnComplete(
            [this, tag](int index) { completions.push_back(tag + ":" + std::to_string(index)); });
    }
    std::string ShowingTitle() const {
        return alerts.Showing() != nullptr ? alerts.Showing()->title : "(none)";
    }

    DesktopAlerts& alerts = DesktopAlerts::Default();
    std::vector<std::string> completions;
};

TEST_F(AlertsTest, EachButtonCompletesWithItsIndex) {
    EXPECT_EQ(&Alerts::Current(), &alerts);
    const struct {
        int buttons;
        int pressed;
        const char* expected;
    } cases[] = {
        {1, 0, "alert:0"},
        {2, 0, "alert:0"},
        {2, 1, "alert:1"},
    };
    for (const auto& c : cases) {
        completions.clear();
        const auto handle = c.buttons == 1
                                ? alerts.ShowOneButtonAlert("Title", "Message", "OK")
                                : alerts.ShowTwoButtonsAlert("Exit Game", "Are you sure?", "Yes", "No");
        Watch(handle, "alert");
        EXPECT_TRUE(handle->IsOpen());
        ASSERT_NE(alerts.Showing(), nullptr);
        EXPECT_EQ(alerts.Showing()->buttons.size(), static_cast<std::size_t>(c.buttons));
        alerts.Press(c.buttons);  // no such button
        EXPECT_TRUE(handle->IsOpen());
        alerts.Press(c.pressed);
        EXPECT_FALSE(handle->IsOpen());
        EXPECT_EQ(completions, std::vector<std::string>{c.expected});
        EXPECT_EQ(alerts.Showing(), nullptr);
    }
}

TEST_F(AlertsTest, ASecondAlertWaitsUntilTheFirstIsClosed) {
    Watch(alerts.ShowTwoButtonsAlert("first", "", "Yes", "No"), "first");
    Watch(alerts.ShowOneButtonAlert("second", "", "OK"), "second");
    EXPECT_EQ(ShowingTitle(), "first");
    EXPECT_EQ(alerts.WaitingCount(), 1u);
    alerts.Press(1);
    EXPECT_EQ(ShowingTitle(), "second");
    alerts.Press(0);
    EXPECT_EQ(ShowingTitle(), "(none)");
    EXPECT_EQ(completions, (std::vector<std::string>{"first:1", "second:0"}));
}

TEST_F(AlertsTest, AnAlertAskedForByACompletionQueuesBehindTheWaitingOnes) {
    const auto first = alerts.ShowOneButtonAlert("first", "", "OK");
    Watch(alerts.ShowOneButtonAlert("second", "", "OK"), "second");
    first->OnComplete([this](int) { Watch(alerts.ShowOneButtonAlert("third", "", "OK"), "third"); });
    alerts.Press(0);
    EXPECT_EQ(ShowingTitle(), "second");
    alerts.Press(0);
    EXPECT_EQ(ShowingTitle(), "third");
    alerts.Press(0);
    EXPECT_EQ(completions, (std::vector<std::string>{"second:0", "third:0"}));
}

TEST_F(AlertsTest, AHandlerAddedAfterCompletionHearsTheIndexOnce) {
    const auto handle = alerts.ShowTwoButtonsAlert("t", "m", "Yes", "No");
    alerts.Press(1);
    Watch(handle, "late");
    handle->Complete(0);
    EXPECT_EQ(completions, std::vector<std::string>{"late:1"});
}

}  // namespace
}  // namespace engine

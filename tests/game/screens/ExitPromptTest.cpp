#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/progress/CoinManager.h"
#include "game/progress/DailyRewardController.h"
#include "game/screens/RewardUIController.h"
#include "game/screens/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/services/DesktopAlerts.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/GameServices.h"
#include "platform/store/Settings.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/System.h"
#include "platform/ui/UiRect.h"
#include "tests/support/RecordingServices.h"
#include "tests/support/ScreensFixture.h"

namespace {

using engine::DesktopAlerts;
using engine::InputEvent;

class ExitPromptTest : public ScreensFixture {
protected:
    ExitPromptTest() {
        engine::System::SetQuitHandler([this] { ++quits; });
        // The scene carries the prompt.
        LoadScene();
    }
    void Back(InputEvent::Type type) {
        InputEvent event;
        event.type = type;
        runtime->QueueInput(event);
        RunFrames(1);
    }
    DesktopAlerts& Alerts() { return DesktopAlerts::Default(); }
    /// A press and release on button `index` of the dialog on screen, through the UI.
    void PressDialogButton(int index) {
        RunFrames(1);
        engine::GameObject* button = runtime->Find("AlertButton" + std::to_string(index));
        ASSERT_NE(button, nullptr) << "no dialog button " << index;
        Press(*button);
    }
    int quits = 0;
};

TEST_F(ExitPromptTest, TheReleaseOpensTheDialogAndOnlyItsFirstButtonQuits) {
    Back(InputEvent::Type::Back);
    RunFrames(10);  // held
    EXPECT_EQ(Alerts().Showing(), nullptr);
    Back(InputEvent::Type::BackUp);
    ASSERT_NE(Alerts().Showing(), nullptr);
    EXPECT_EQ(Alerts().Showing()->title, "Exit Game");
    EXPECT_EQ(Alerts().Showing()->message, "Are you sure you want to exit?");
    EXPECT_EQ(Alerts().Showing()->buttons, (std::vector<std::string>{"Yes", "No"}));
    RunFrames(5);
    EXPECT_EQ(Alerts().WaitingCount(), 0u);  // one release, one dialog

    PressDialogButton(1);
    RunFrames(3);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(Alerts().Showing(), nullptr);

    // Releases while the prompt is open ask for nothing more: one "No" closes it.
    for (int i = 0; i < 3; ++i) {
        Back(InputEvent::Type::Back);
        Back(InputEvent::Type::BackUp);
    }
    ASSERT_NE(Alerts().Showing(), nullptr);
    EXPECT_EQ(Alerts().WaitingCount(), 0u);
    PressDialogButton(1);
    EXPECT_EQ(Alerts().Showing(), nullptr);
    EXPECT_EQ(quits, 0);

    // Answered, it comes again with the next release.
    Back(InputEvent::Type::Back);
    Back(InputEvent::Type::BackUp);
    ASSERT_NE(Alerts().Showing(), nullptr);
    Quillo::CoinManager::Instance()->AddCoins(7);
    PressDialogButton(0);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(engine::System::QuitRequested());

    // Everything written before the quit is in the file, as a second reader sees it.
    auto reader = engine::SettingsStore::Open(folder.Path() + "/settings.db");
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->GetInt(Quillo::CoinManager::PPK_COINS, -1), 7);
}

// A phone may end the process the moment it is told to quit: Yes copies the store's log into the
// file itself first, so the file alone, without its log, holds what was written just before.
TEST_F(ExitPromptTest, YesSavesTheStoreIntoItsFileBeforeQuitting) {
    Back(InputEvent::Type::Back);
    Back(InputEvent::Type::BackUp);
    ASSERT_NE(Alerts().Showing(), nullptr);
    Quillo::CoinManager::Instance()->AddCoins(41);
    PressDialogButton(0);
    ASSERT_EQ(quits, 1);

    TempFolder copy;
    std::filesystem::copy_file(folder.Path() + "/settings.db", copy.Path() + "/settings.db");
    auto fileAlone = engine::SettingsStore::Open(copy.Path() + "/settings.db");
    ASSERT_TRUE(fileAlone);
    EXPECT_EQ(fileAlone->GetInt(Quillo::CoinManager::PPK_COINS, -1), 41);
}

// Back over an open view closes that view, as a phone's back does; only the next back asks to quit.
struct OpenView {
    const char* name;
    std::function<void(UIManager&)> open;
    /// The view's root, found once it is open.
    std::function<engine::GameObject*(engine::Runtime&, UIManager&)> root;
};

void PrintTo(const OpenView& view, std::ostream* out) {
    *out << view.name;
}

class BackOverAViewTest : public ExitPromptTest, public ::testing::WithParamInterface<OpenView> {};

TEST_P(BackOverAViewTest, BackClosesTheViewFirstAndThenAsks) {
    // The records panels need the player signed in.
    engine::GameServices::Current().Init();
    RunFrames(2);
    GetParam().open(Screens());
    RunFrames(3);
    engine::GameObject* root = GetParam().root(*runtime, Screens());
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->ActiveInHierarchy());

    Back(InputEvent::Type::Back);
    Back(InputEvent::Type::BackUp);
    EXPECT_FALSE(root->ActiveInHierarchy()) << "back left the view open";
    EXPECT_EQ(Alerts().Showing(), nullptr) << "back asked to quit over an open view";

    Back(InputEvent::Type::Back);
    Back(InputEvent::Type::BackUp);
    ASSERT_NE(Alerts().Showing(), nullptr);
    EXPECT_EQ(Alerts().Showing()->title, "Exit Game");
    PressDialogButton(1);
    EXPECT_EQ(quits, 0);
}

engine::GameObject* Named(engine::Runtime& runtime, const char* name) {
    return runtime.Find(name);
}

INSTANTIATE_TEST_SUITE_P(
    Views, BackOverAViewTest,
    ::testing::Values(
        OpenView{"Leaderboard", [](UIManager& ui) { ui.ShowLeaderboardUI(); },
                 [](engine::Runtime& runtime, UIManager&) { return Named(runtime, "LeaderboardPanel"); }},
        OpenView{"Achievements", [](UIManager& ui) { ui.ShowAchievementsUI(); },
                 [](engine::Runtime& runtime, UIManager&) { return Named(runtime, "AchievementsPanel"); }},
        OpenView{
            "ShareSheet",
            [](UIManager&) { engine::DesktopShareSheet::Default().ShareLink("https://example.com/", ""); },
            [](engine::Runtime& runtime, UIManager&) { return Named(runtime, "ShareSheet"); }},
        OpenView{"Settings", [](UIManager& ui) { ui.ShowSettingsUI(); },
                 [](engine::Runtime&, UIManager& ui) { return ui.settingsUI.Get(); }},
        OpenView{"Characters", [](UIManager& ui) { ui.ShowCharacterSelectionScene(); },
                 [](engine::Runtime&, UIManager& ui) { return ui.characterSelectionUI.Get(); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ExitPromptTest, NoDialogFromThePackageMeansNothingHappens) {
    RecordingAlerts refusing;
    refusing.canShow = false;
    engine::Alerts::Use(&refusing);
    Back(InputEvent::Type::Back);
    Back(InputEvent::Type::BackUp);
    ASSERT_EQ(refusing.requests.size(), 1u);
    EXPECT_EQ(refusing.requests[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    RunFrames(3);
    EXPECT_EQ(quits, 0);
}

// A quit answered while the reward popup still counts: the daily timer is already reset, so the
// coins must reach the file anyway, and only once, wherever in the show the quit comes.
class QuitDuringTheRewardTest : public ExitPromptTest, public ::testing::WithParamInterface<double> {};

TEST_P(QuitDuringTheRewardTest, TheCoinsOfTheGrantInProgressAreKeptOnce) {
    Quillo::DailyRewardController& daily = *Quillo::DailyRewardController::Instance();
    ASSERT_TRUE(daily.CanRewardNow());
    daily.minRewardValue = daily.maxRewardValue = 30;
    Press(Screens().dailyRewardBtn);
    ASSERT_TRUE(Popup().isRewarding);
    driver->RunSeconds(GetParam());
    ASSERT_TRUE(Popup().isRewarding);
    Back(InputEvent::Type::Back);
    Back(InputEvent::Type::BackUp);
    PressDialogButton(0);
    ASSERT_EQ(quits, 1);

    // What the game does once its loop has stopped: the objects go, then the store is closed.
    runtime->DestroyAllObjects();
    ReopenStore();
    EXPECT_EQ(store->GetInt(Quillo::CoinManager::PPK_COINS, -1), 30);
    EXPECT_TRUE(store->HasKey(Quillo::DailyRewardController::NextRewardTimePPK));
}

// Shaking, counting up, and after the coins went in (the congratulation).
INSTANTIATE_TEST_SUITE_P(Moments, QuitDuringTheRewardTest, ::testing::Values(0.5, 2.5, 4.0));

}  // namespace

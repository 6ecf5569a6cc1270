#include <map>
#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/progress/DailyRewardController.h"
#include "game/progress/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "game/services/PremiumFeaturesManager.h"
#include "game/services/ScoreReporter.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/store/Settings.h"
#include "platform/ui/UiLabel.h"
#include "tests/support/RecordingServices.h"
#include "tests/support/ScreensFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;

constexpr bool S = true;   // shown
constexpr bool H = false;  // hidden

class ScreenLayoutTest : public ScreensFixture {
protected:
    ScreenLayoutTest() { UseTestServices(); }

    // Again after StartAfresh: a new process starts with the platform's own.
    void UseTestServices() {
        engine::RewardedAds::Use(&ads);
        engine::GameServices::Use(&services);
    }

    /// Every widget of the layout table with whether it is shown.
    std::map<std::string, bool> Layout() {
        UIManager& s = Screens();
        const std::map<std::string, Ref<GameObject>> widgets = {
            {"mainCanvas", s.mainCanvas},
            {"characterSelectionUI", s.characterSelectionUI},
            {"header", s.header},
            {"title", s.title},
            {"score", Ref<GameObject>(&s.score->GetGameObject())},
            {"newBestScore", s.newBestScore},
            {"playBtn", s.playBtn},
            {"restartBtn", s.restartBtn},
            {"menuButtons", s.menuButtons},
            {"dailyRewardBtn", s.dailyRewardBtn},
            {"watchRewardedAdBtn", s.watchRewardedAdBtn},
            {"settingsUI", s.settingsUI},
            {"shareUI", s.shareUI},
            {"leaderboardBtn", s.leaderboardBtn},
        };
        std::map<std::string, bool> shown;
        for (const auto& [name, widget] : widgets) {
            shown[name] = widget && widget->ActiveSelf();
        }
        return shown;
    }

    static std::map<std::string, bool> Expect(const std::vector<bool>& values) {
        static const char* names[] = {"mainCanvas",
                                      "characterSelectionUI",
                                      "header",
                                      "title",
                                      "score",
                                      "newBestScore",
                                      "playBtn",
                                      "restartBtn",
                                      "menuButtons",
                                      "dailyRewardBtn",
                                      "watchRewardedAdBtn",
                                      "settingsUI",
                                      "shareUI",
                                      "leaderboardBtn"};
        std::map<std::string, bool> expected;
        for (std::size_t i = 0; i < values.size(); ++i) {
            expected[names[i]] = values[i];
        }
        return expected;
    }

    void DieAndWait(double seconds) {
        ASSERT_TRUE(
            RunUntil([] { return GameManager::Instance()->GetGameState() == GameState::GameOver; }, 3000));
        driver->RunSeconds(seconds);
    }

    ScriptedRewardedAds ads;
    RecordingGameServices services;
};

TEST_F(ScreenLayoutTest, EachScreenShowsExactlyItsWidgets) {
    const struct {
        const char* name;
        bool premium;
        bool newBest;
        std::map<std::string, bool> start, playing, gameOver;
    } cases[] = {
        {"premium features on, a new best", true, true,
         //      main ch  head titl scor best play rest menu dail ad   sett shar ldb
         Expect({S, H, S, S, H, H, S, H, S, S, S, H, H, S}),
         Expect({S, H, S, H, S, H, H, H, H, H, H, H, H, S}),
         Expect({S, H, S, H, S, S, H, S, S, S, S, H, S, S})},
        {"premium features off, no new best", false, false,
         Expect({S, H, S, S, H, H, S, H, S, S, H, H, H, H}),
         Expect({S, H, S, H, S, H, H, H, H, H, H, H, H, H}),
         Expect({S, H, S, H, S, H, H, S, S, S, H, H, H, H})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh();
        UseTestServices();
        engine::Settings::DeleteAll();
        engine::Settings::SetInt(Quillo::ScoreManager::HIGHSCORE, c.newBest ? 0 : 5);
        LoadScreens([&] {
            PremiumFeaturesManager::Instance()->enablePremiumFeatures = c.premium;
            // Only the main screen's own report of the best is looked at here.
            Quillo::ScoreReporter::Instance()->disable = true;
        });
        EXPECT_EQ(Layout(), c.start);

        Press(Screens().playBtn);
        ASSERT_EQ(GameManager::Instance()->GetGameState(), GameState::Playing);
        EXPECT_EQ(Layout(), c.playing);

        Quillo::ScoreManager::Instance()->AddScore(1);
        services.reports.clear();
        DieAndWait(0.9);
        EXPECT_EQ(Layout(), c.playing) << "nothing new until 1.0 s after the game over";
        EXPECT_TRUE(services.reports.empty());
        driver->RunSeconds(0.15);
        EXPECT_EQ(Layout(), c.gameOver);
        // The best score goes to the leaderboard whatever the premium switch.
        const std::vector<std::pair<std::int64_t, std::string>> best = {
            {Quillo::ScoreManager::Instance()->HighScore(), "leaderboard_score"}};
        EXPECT_EQ(services.reports, best);
    }
}

TEST_F(ScreenLayoutTest, TheDailyRewardAndAdButtonsGreetOnlyTheFirstStartScreenOfTheProcess) {
    LoadScreens();
    EXPECT_TRUE(Shown(Screens().dailyRewardBtn));
    EXPECT_TRUE(Shown(Screens().watchRewardedAdBtn));
    EXPECT_EQ(Screens().watchRewardedAdBtn->GetComponent<engine::Animator>()->TriggerCount("activate"), 1);

    Press(Screens().playBtn);
    DieAndWait(1.1);
    EXPECT_TRUE(Shown(Screens().dailyRewardBtn));
    EXPECT_TRUE(Shown(Screens().watchRewardedAdBtn));

    // A restart goes straight into the next run: the in-game layout is what remains.
    Press(Screens().restartBtn);
    driver->RunSeconds(0.3);
    ASSERT_EQ(GameManager::Instance()->GetGameState(), GameState::Playing);
    EXPECT_FALSE(Shown(Screens().playBtn));
    EXPECT_FALSE(Shown(Screens().title));
    EXPECT_TRUE(Shown(Ref<GameObject>(&Screens().score->GetGameObject())));
    EXPECT_FALSE(Shown(Screens().dailyRewardBtn));
    EXPECT_FALSE(Shown(Screens().watchRewardedAdBtn));

    // A start screen after a game over offers neither; the next game-over screen offers both again.
    DieAndWait(0.1);
    runtime->LoadScene(kGameSceneName);
    RunFrames(3);
    ASSERT_EQ(GameManager::Instance()->GetGameState(), GameState::Prepare);
    EXPECT_TRUE(Shown(Screens().playBtn));
    EXPECT_FALSE(Shown(Screens().dailyRewardBtn));
    EXPECT_FALSE(Shown(Screens().watchRewardedAdBtn));
    Press(Screens().playBtn);
    DieAndWait(1.1);
    EXPECT_TRUE(Shown(Screens().dailyRewardBtn));
    EXPECT_TRUE(Shown(Screens().watchRewardedAdBtn));
}

TEST_F(ScreenLayoutTest, ATurnedOffDailyRewardIsNeverShownNorItsCaptionRefreshed) {
    LoadScreens([] { Quillo::DailyRewardController::Instance()->disable = true; });
    EXPECT_FALSE(Shown(Screens().dailyRewardBtn));
    Press(Screens().playBtn);
    DieAndWait(1.1);
    EXPECT_FALSE(Shown(Screens().dailyRewardBtn));
    // Shown by hand, it still keeps its caption.
    Screens().dailyRewardBtn->SetActive(true);
    Screens().dailyRewardBtnText->SetText("as the scene wrote it");
    RunFrames(2);
    EXPECT_EQ(Screens().dailyRewardBtnText->Text(), "as the scene wrote it");
}

TEST_F(ScreenLayoutTest, APressTakenByTheInterfaceNeverMakesThePlayerJump) {
    int jumps = 0;
    struct Counter {
        int* count;
        void OnJump() { ++*count; }
    } counter{&jumps};
    PlayerController::PlayerJump.Add(&counter, &Counter::OnJump);
    LoadScreens();
    Press(Screens().playBtn);
    ASSERT_TRUE(RunUntil([] { return PlayerController::Instance()->IsGrounded(); }, 60));
    EXPECT_EQ(jumps, 0) << "the press on play started the run and nothing else";

    Screens().ShowSettingsUI();
    RunFrames(1);
    Press(*Screens().soundOnBtn);  // over the middle of the screen, where a tap would jump
    EXPECT_EQ(jumps, 0);
    Screens().HideSettingsUI();
    RunFrames(1);
    ui->Layout();
    ASSERT_EQ(ui->HitTest({270.0f, 480.0f}), nullptr);
    Pointer(engine::InputEvent::Type::PointerDown, {270.0f, 480.0f});
    Pointer(engine::InputEvent::Type::PointerUp, {270.0f, 480.0f});
    EXPECT_EQ(jumps, 1) << "a press on empty canvas is a tap of the game";
    PlayerController::PlayerJump.Remove(&counter, &Counter::OnJump);
}

}  // namespace

/*
 * Checks which widgets the main screen shows on the start screen, during a run and after a game
 * over, and how premium features, a new best score and ad availability change that. Layout reads
 * the widgets' own active flags into a map by name, and Expect builds the same kind of map from a
 * row of the table, so a mismatch is reported by widget name. The later tests cover what depends
 * on the history of the process or of a run: the reward and ad buttons after a restart, a disabled
 * daily reward, and the tap hint. Game-over checks wait past a delay of one second, since the
 * layout does not change before that.
 */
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
    // Puts the scripted ads in place by default; the table test calls UseTestServices again to
    // choose for each case.
    ScreenLayoutTest() { UseTestServices(true); }

    // Again after StartAfresh: a new process starts with the platform's own. Without the scripted
    // ads the desktop's sample ad loads for a moment first.
    void UseTestServices(bool scriptedAds) {
        if (scriptedAds) {
            engine::RewardedAds::Use(&ads);
        }
        engine::GameServices::Use(&services);
    }

    /// Every widget of the layout table with whether it is shown itself (the menu's buttons stay so
    /// while the menu is hidden).
    std::map<std::string, bool> Layout() {
        UIManager& s = Screens();
        // The names must match those in Expect, because the two maps are compared key by key.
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
            {"rewardUI", s.rewardUI},
        };
        std::map<std::string, bool> shown;
        for (const auto& [name, widget] : widgets) {
            // A reference that is empty counts as hidden, so a widget missing from the scene fails
            // a row that expects it shown instead of crashing.
            shown[name] = widget && widget->ActiveSelf();
        }
        return shown;
    }

    // Turns one row of the table into a map by position: in the first start row the fourth value,
    // S, becomes "title" and the eleventh, H, becomes "watchRewardedAdBtn". A row needs all 15
    // values: a shorter one lacks keys and cannot match, a longer one would read past the names.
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
                                      "leaderboardBtn",
                                      "rewardUI"};
        std::map<std::string, bool> expected;
        for (std::size_t i = 0; i < values.size(); ++i) {
            expected[names[i]] = values[i];
        }
        return expected;
    }

    // Gives no input and lets the run end by itself, then waits so many seconds from the game
    // over. A failed assertion leaves this helper only, and the calling test goes on.
    void DieAndWait(double seconds) {
        ASSERT_TRUE(
            RunUntil([] { return GameManager::Instance()->GetGameState() == GameState::GameOver; }, 3000));
        driver->RunSeconds(seconds);
    }

    ScriptedRewardedAds ads;
    RecordingGameServices services;
};

TEST_F(ScreenLayoutTest, EachScreenShowsExactlyItsWidgets) {
    // The premium switch decides leaderboardBtn on all three screens, and shareUI and the ad
    // button at game over. A new best decides newBestScore alone. The remaining columns are the
    // same in all cases.
    const struct {
        const char* name;
        bool premium;
        bool newBest;
        bool scriptedAds;
        std::map<std::string, bool> start, playing, gameOver;
    } cases[] = {
        // First, while the runtime's game time is at its start, as at a launch: the desktop's sample ad
        // loads for the first second of game time, so the start screen offers none yet.
        {"the desktop's sample ad, a new best", true, true, false,
         //      main ch  head titl scor best play rest menu dail ad   sett shar ldb  rew
         Expect({S, H, S, S, H, H, S, H, S, S, H, H, H, S, H}),
         Expect({S, H, S, H, S, H, H, H, H, H, H, H, H, S, H}),
         Expect({S, H, S, H, S, S, H, S, S, S, S, H, S, S, H})},
        {"premium features on, a new best", true, true, true,
         Expect({S, H, S, S, H, H, S, H, S, S, S, H, H, S, H}),
         Expect({S, H, S, H, S, H, H, H, H, H, H, H, H, S, H}),
         Expect({S, H, S, H, S, S, H, S, S, S, S, H, S, S, H})},
        {"premium features off, no new best", false, false, true,
         Expect({S, H, S, S, H, H, S, H, S, S, H, H, H, H, H}),
         Expect({S, H, S, H, S, H, H, H, H, H, H, H, H, H, H}),
         Expect({S, H, S, H, S, H, H, S, S, S, H, H, H, H, H})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the fresh start drops the services, so they are installed after it,
        // and the preferences are emptied and filled before the scene loads and reads them.
        StartAfresh();
        UseTestServices(c.scriptedAds);
        engine::Settings::DeleteAll();
        // The run below is given a single point. Against a stored 0 that is a new best; against 5
        // it is not.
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
        // The table looks at each widget's own flag, and leaderboardBtn keeps its flag while the
        // menu around it is hidden. Shown settles whether the player can actually see it.
        for (const auto& [name, widget] : {std::pair{"leaderboardBtn", Screens().leaderboardBtn},
                                           {"rewardUI", Screens().rewardUI},
                                           {"characterSelectionUI", Screens().characterSelectionUI}}) {
            EXPECT_FALSE(Shown(widget)) << name << " is seen while playing";
        }

        Quillo::ScoreManager::Instance()->AddScore(1);
        // Drops whatever was reported up to here, so the comparison at the end sees just what the
        // game over sends.
        services.reports.clear();
        DieAndWait(0.9);
        EXPECT_EQ(Layout(), c.playing) << "nothing new until 1.0 s after the game over";
        EXPECT_TRUE(services.reports.empty());
        // 0.9 and 0.15 add up to 1.05 seconds, so the two layout checks lie on either side of the
        // one-second delay.
        driver->RunSeconds(0.15);
        EXPECT_EQ(Layout(), c.gameOver);
        // Compared with the manager's numbers and not with a fixed one, so the check holds
        // whatever the run has scored.
        EXPECT_EQ(Screens().score->Text(), std::to_string(Quillo::ScoreManager::Instance()->Score()));
        EXPECT_EQ(Screens().bestScore->Text(), std::to_string(Quillo::ScoreManager::Instance()->HighScore()));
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
    // The button must be animated in once. A trigger set again in each frame would show up here as
    // a higher count.
    EXPECT_EQ(Screens().watchRewardedAdBtn->GetComponent<engine::Animator>()->TriggerCount("activate"), 1);

    Press(Screens().playBtn);
    // 1.1 seconds is just past the one-second delay of the game-over layout.
    DieAndWait(1.1);
    EXPECT_TRUE(Shown(Screens().dailyRewardBtn));
    EXPECT_TRUE(Shown(Screens().watchRewardedAdBtn));

    // A restart loads the scene again and goes straight into the next run: the in-game layout is what
    // remains.
    const Ref<UIManager> first(&Screens());
    Press(Screens().restartBtn);
    driver->RunSeconds(0.3);
    EXPECT_FALSE(first) << "the scene was not reloaded";
    ASSERT_EQ(GameManager::Instance()->GetGameState(), GameState::Playing);
    EXPECT_FALSE(Shown(Screens().playBtn));
    EXPECT_FALSE(Shown(Screens().title));
    EXPECT_FALSE(Shown(Screens().menuButtons));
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
    // Plays on from that start screen to show that the buttons were held back there and not lost
    // for good.
    Press(Screens().playBtn);
    DieAndWait(1.1);
    EXPECT_TRUE(Shown(Screens().dailyRewardBtn));
    EXPECT_TRUE(Shown(Screens().watchRewardedAdBtn));
}

TEST_F(ScreenLayoutTest, ATurnedOffDailyRewardIsNeverShownNorItsCaptionRefreshed) {
    // Set while loading, so that the start screen's first layout already finds the reward turned
    // off.
    LoadScreens([] { Quillo::DailyRewardController::Instance()->disable = true; });
    EXPECT_FALSE(Shown(Screens().dailyRewardBtn));
    Press(Screens().playBtn);
    DieAndWait(1.1);
    EXPECT_FALSE(Shown(Screens().dailyRewardBtn));
    // Shown by hand, it still keeps its caption.
    Screens().dailyRewardBtn->SetActive(true);
    // A marker that no refresh would write. Two frames give a running refresh the chance to
    // overwrite it.
    Screens().dailyRewardBtnText->SetText("as the scene wrote it");
    RunFrames(2);
    EXPECT_EQ(Screens().dailyRewardBtnText->Text(), "as the scene wrote it");
}

TEST_F(ScreenLayoutTest, TheTapHintShowsFromTheStartOfARunUntilTheFirstJump) {
    LoadScreens();
    GameObject* hint = runtime->Find("TapHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->ActiveInHierarchy()) << "not on the start screen";
    Press(Screens().playBtn);
    RunFrames(1);
    EXPECT_TRUE(hint->ActiveInHierarchy());
    int jumps = 0;
    struct Counter {
        int* count;
        void OnJump() { ++*count; }
    } counter{&jumps};
    // Subscribed after the press on play, so just the tap is counted. It is removed again before
    // the next assertion, which could end the test and leave the event with a pointer to a dead
    // local.
    PlayerController::PlayerJump.Add(&counter, &Counter::OnJump);
    Tap();
    RunFrames(3);
    PlayerController::PlayerJump.Remove(&counter, &Counter::OnJump);
    ASSERT_EQ(jumps, 1);
    EXPECT_FALSE(hint->ActiveInHierarchy());
}

}  // namespace

/*
 * Presses the buttons of the loaded scene and reads back what the screens show, together with the
 * seed and kind of the run that started. The date is set before the scene loads, because the daily
 * seed depends on it, and a challenge is accepted before the load so that the start screen can
 * already invite to it. A press does not have to take effect at once, so the tests wait for the
 * game state to change before they look. The wording of the verdict is also checked alone, without
 * a scene.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/flow/GameManager.h"
#include "game/flow/RunSeeds.h"
#include "game/progress/ScoreManager.h"
#include "game/runs/Challenge.h"
#include "game/runs/DailyCourse.h"
#include "game/runs/RunKeeper.h"
#include "game/screens/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/system/DateTime.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "tests/support/ScreensFixture.h"

namespace {

// The real scene's start, run and game-over screens for today's course and a friend's challenge.
class RunScreensTest : public ScreensFixture {
protected:
    void SetUp() override {
        clock.SetUtcNowTicks(
            engine::DateTime::FromCivil(2027, 3, 4, 10, 0, 0, engine::DateTimeKind::Utc).Ticks());
    }
    bool Over() { return GameManager::Instance()->GetGameState() == GameState::GameOver; }
    // The player stands still until a slider knocks it off; the game-over screen is up a second later.
    void DieAndShowGameOver() {
        // A failed ASSERT leaves only this helper, not the test that called it, and it compiles
        // only because the helper returns void.
        ASSERT_TRUE(RunUntil([this] { return Over(); }, 3000));
        driver->RunSeconds(1.1);
    }
    // A missing label gives a text that no screen is expected to show, so the comparison fails
    // readably instead of dereferencing null.
    std::string TextOf(const engine::Ref<engine::UiLabel>& label) { return label ? label->Text() : "<none>"; }
};

TEST_F(RunScreensTest, TheDailyButtonPlaysTodaysCourseAndShowsTodaysBest) {
    LoadScreens();
    ASSERT_TRUE(Shown(Screens().dailyRunBtn));
    EXPECT_EQ(TextOf(Screens().dailyRunBtnText), "DAILY RUN");
    // The score is recorded with the start screen already up, so the button has to take it over
    // within the next frame.
    DailyCourse::RecordScore(14);
    RunFrames(1);
    EXPECT_EQ(TextOf(Screens().dailyRunBtnText), "DAILY RUN  \u00b7  BEST 14");

    Press(Screens().dailyRunBtn);
    ASSERT_TRUE(RunUntil([] { return GameManager::Instance()->GetGameState() == GameState::Playing; }, 10));
    EXPECT_EQ(RunSeeds::CurrentRunSeed(), DailyCourse::SeedFor(2027, 3, 4));
    EXPECT_EQ(RunKeeper::Instance()->CurrentRunKind(), RunKind::Daily);
    EXPECT_FALSE(Shown(Screens().dailyRunBtn));
    EXPECT_FALSE(Shown(Screens().challenge));
}

TEST_F(RunScreensTest, AChallengeSaysWhatToBeatThenByHowMuchItWasBeatenOrMissed) {
    // The three values come back below as the run's seed 4242, the score 5 to beat and the
    // marker's height 2.5.
    Challenge::Accept({4242, 5, 2.5f});
    LoadScreens();
    // In the daily button's place on the start screen, and a marker at the friend's height.
    EXPECT_TRUE(Shown(Screens().challengeInvite));
    EXPECT_FALSE(Shown(Screens().dailyRunBtn));
    EXPECT_EQ(TextOf(Screens().challengeInviteText), "BEAT YOUR FRIEND'S 5");
    engine::GameObject* marker = runtime->Find("ChallengeMarker");
    ASSERT_NE(marker, nullptr);
    EXPECT_FLOAT_EQ(marker->GetTransform().Position().y, 2.5f);

    Press(Screens().playBtn);
    ASSERT_TRUE(RunUntil([] { return GameManager::Instance()->GetGameState() == GameState::Playing; }, 10));
    RunFrames(1);
    EXPECT_EQ(RunSeeds::CurrentRunSeed(), 4242u);
    EXPECT_EQ(RunKeeper::Instance()->CurrentRunKind(), RunKind::Challenge);
    EXPECT_TRUE(Shown(Screens().challenge));
    EXPECT_FALSE(Shown(Screens().challengeInvite));
    EXPECT_EQ(TextOf(Screens().challengeText), "TO BEAT: 5");

    DieAndShowGameOver();
    // The test does not fix how the run ends, so the expected text and colour are worked out from
    // the score it reached: 6 would be beaten, 5 a tie, 4 short.
    const int score = Quillo::ScoreManager::Instance()->Score();
    EXPECT_TRUE(Shown(Screens().challenge));
    EXPECT_EQ(TextOf(Screens().challengeText), Challenge::Verdict(score, 5));
    EXPECT_FALSE(Shown(Screens().newBestScore)) << "the verdict takes the badge's place";
    EXPECT_EQ(Screens().challenge->GetComponent<engine::UiImage>()->color,
              score > 5    ? Screens().challengeBeatenColor
              : score == 5 ? Screens().challengeTieColor
                           : Screens().challengeShortColor);

    // The restart plays a run of the player's own: no challenge, no marker.
    Press(*Screens().restartBtn);
    // A poll may find no GameManager during the restart, so the instance is tested before its
    // state is read.
    ASSERT_TRUE(RunUntil(
        [] {
            return GameManager::Instance() != nullptr &&
                   GameManager::Instance()->GetGameState() == GameState::Playing;
        },
        100));
    RunFrames(1);
    EXPECT_EQ(RunKeeper::Instance()->CurrentRunKind(), RunKind::Free);
    EXPECT_FALSE(Shown(Screens().challenge));
    EXPECT_EQ(runtime->Find("ChallengeMarker"), nullptr);
}

TEST(ChallengeVerdict, SaysByHowMuchInEveryCase) {
    // The number is the distance between score and target: 48 against 45 wins by 3, 43 against 45
    // is 2 short. Equal scores tie even at 0, where nothing was scored.
    const struct {
        int score;
        int target;
        const char* verdict;
    } cases[] = {
        {48, 45, "BEAT IT BY 3!"}, {46, 45, "BEAT IT BY 1!"}, {45, 45, "A TIE AT 45!"},
        {43, 45, "2 SHORT OF 45"}, {0, 1, "1 SHORT OF 1"},    {0, 0, "A TIE AT 0!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Challenge::Verdict(c.score, c.target), c.verdict) << c.score << " vs " << c.target;
    }
}

}  // namespace

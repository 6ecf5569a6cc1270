/*
 * Checks what a player sees of the leaderboard and achievement views by driving the services and
 * reading labels, visibility and colours back from the scene. The fixture puts a hand-moved clock
 * in place of the system's, so each expected date can be worked out from the start time and the
 * advances made. A test fills the services, asks for a view and runs a frame before it looks. It
 * then closes the view by a press on it before asking for the next.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/DesktopGameServices.h"
#include "platform/services/ServiceViewStyle.h"
#include "platform/system/ManualClock.h"
#include "platform/system/System.h"
#include "platform/ui/UiImage.h"
#include "tests/platform/services/ServicesTestSupport.h"

namespace engine {
namespace {

// 2026-12-24 12:00:00 UTC; the player's clock is two hours ahead.
constexpr std::int64_t kNoonTicks = 639'337'104'000'000'000;
// 36,000,000,000 ticks an hour make ten million a second, so one tick is 100 nanoseconds.
constexpr std::int64_t kTicksPerHour = 36'000'000'000;

class GameServicesViewsTest : public ServicesTest {
protected:
    // The base constructor has already reset the static state, so the clock set here holds for the
    // test. The second argument is the offset to local time: 12:00 UTC is shown as 14:00.
    GameServicesViewsTest() : clock(kNoonTicks, 2 * kTicksPerHour) {
        System::SetClock(&clock);
        services.Init();
        driver.RunFrame();
    }

    // The row must be in the scene and carry a UiImage, as both lookups are dereferenced at once.
    // The colour is compared exactly with the style now in use.
    bool Highlighted(const std::string& row) const {
        return runtime.Find(row)->GetComponent<UiImage>()->color == ServiceViewStyle::Current().highlight;
    }

    ManualClock clock;
    DesktopGameServices& services = DesktopGameServices::Default();
};

TEST_F(GameServicesViewsTest, TheLeaderboardListsTheTopScoresWithDatesAndMarksTheBest) {
    services.DefineLeaderboard("leaderboard_score", "Best Scores");
    services.ShowLeaderboardUI();
    driver.RunFrame();
    EXPECT_TRUE(Shown("LeaderboardPanel"));
    EXPECT_EQ(TextOf("LeaderboardTitle"), "Best Scores");
    EXPECT_TRUE(Shown("LeaderboardEmpty"));
    Press("LeaderboardCloseButton");

    // One score an hour from 14:00 local time, so the score at index i is dated 14:00 plus i
    // hours: the 30 at index 10 falls on midnight of the 25th. The 40 comes twice, at 15:00 and
    // 17:00.
    const int scores[] = {12, 40, 7, 40, 3, 5, 9, 11, 2, 8, 30, 1};
    for (const int score : scores) {
        services.ReportScore(score, "leaderboard_score");
        clock.Advance(3600.0);
    }
    // A higher score on a different board must change neither the count of 12 nor the best of 40
    // below.
    services.ReportScore(500, "another_board");
    services.ShowLeaderboardUI();
    driver.RunFrame();
    EXPECT_FALSE(Shown("LeaderboardEmpty"));
    EXPECT_EQ(TextOf("LeaderboardSubtitle"), "12 scores reported");
    const struct {
        const char* score;
        const char* date;
    } expected[] = {{"40", "2026-12-24 15:00"}, {"30", "2026-12-25 00:00"}, {"12", "2026-12-24 14:00"},
                    {"11", "2026-12-24 21:00"}, {"9", "2026-12-24 20:00"},  {"8", "2026-12-24 23:00"},
                    {"7", "2026-12-24 16:00"},  {"5", "2026-12-24 19:00"},  {"3", "2026-12-24 18:00"},
                    {"2", "2026-12-24 22:00"}};
    // The repeated 40 takes one row, dated by its first report. That leaves eleven different
    // scores for ten rows, so the lowest, 1, drops out and there is no row 10.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const std::string row = "LeaderboardRow" + std::to_string(i);
        SCOPED_TRACE(row);
        EXPECT_TRUE(Shown(row));
        EXPECT_EQ(TextOf(row + "Title"), expected[i].score);
        EXPECT_EQ(TextOf(row + "Right"), expected[i].date);
        EXPECT_EQ(Highlighted(row), i == 0) << "only the player's best is marked";
    }
    EXPECT_EQ(TextOf("LeaderboardRow0Detail"), "#1  Your best");
    EXPECT_FALSE(Shown("LeaderboardRow10"));

    Press("LeaderboardCloseButton");
    EXPECT_FALSE(Shown("LeaderboardPanel"));
}

TEST_F(GameServicesViewsTest, TheLeaderboardsActionsCloseItThenRunAndFollowWhatIsOffered) {
    std::vector<std::string> offered = {"Watch last", "Watch best"};
    std::vector<std::string> ran;
    // The provider holds `offered` by reference, so a later change to the list reaches it without
    // setting the actions again.
    services.SetLeaderboardActions([&] {
        std::vector<RecordsPanel::Action> actions;
        for (const std::string& caption : offered) {
            // The caption is captured by copy because the callback runs after this loop is over;
            // `ran` outlives the panel's use of it and is taken by reference.
            actions.push_back({caption, [&ran, caption] { ran.push_back(caption); }});
        }
        return actions;
    });
    services.ShowLeaderboardUI();
    driver.RunFrame();
    EXPECT_EQ(TextOf("LeaderboardAction0Caption"), "Watch last");
    EXPECT_EQ(TextOf("LeaderboardAction1Caption"), "Watch best");
    // The second action is pressed, so a mix-up of captions and callbacks would show in `ran`.
    Press("LeaderboardAction1");
    EXPECT_FALSE(Shown("LeaderboardPanel")) << "an action closes the panel";
    EXPECT_EQ(ran, std::vector<std::string>{"Watch best"});

    // Asked again at each opening: with nothing to watch, only Close.
    offered = {};
    services.ShowLeaderboardUI();
    driver.RunFrame();
    EXPECT_FALSE(Shown("LeaderboardAction0"));
    EXPECT_FALSE(Shown("LeaderboardAction1"));
    Press("LeaderboardCloseButton");
    // Still the one run from before: closing with the button runs no action.
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(GameServicesViewsTest, TheAchievementsListShowsEachLockedOrUnlockedWithItsDate) {
    for (int score = 10; score <= 100; score += 10) {
        const std::string n = std::to_string(score);
        services.DefineAchievement("achievement_score_" + n, "Score " + n, "Reach a score of exactly " + n);
    }
    services.UnlockAchievement("achievement_score_20");
    clock.Advance(24 * 3600.0);
    services.UnlockAchievement("achievement_score_10");
    // Unlocking again a day later must not move the date: row 1 still shows the 24th.
    services.UnlockAchievement("achievement_score_20");
    services.ShowAchievementsUI();
    driver.RunFrame();
    EXPECT_TRUE(Shown("AchievementsPanel"));
    EXPECT_EQ(TextOf("AchievementsSubtitle"), "2 of 10 unlocked");
    // Rows follow the order of definition, not of unlocking: 20 was unlocked first but stays in
    // row 1, below 10.
    for (int i = 0; i < 10; ++i) {
        const std::string row = "AchievementsRow" + std::to_string(i);
        SCOPED_TRACE(row);
        const std::string n = std::to_string((i + 1) * 10);
        EXPECT_EQ(TextOf(row + "Title"), "Score " + n);
        EXPECT_EQ(TextOf(row + "Detail"), "Reach a score of exactly " + n);
        const char* right = i == 0 ? "2026-12-25 14:00" : i == 1 ? "2026-12-24 14:00" : "Locked";
        EXPECT_EQ(TextOf(row + "Right"), right);
        EXPECT_EQ(Highlighted(row), i < 2);
    }
    Press("AchievementsCloseButton");
    EXPECT_FALSE(Shown("AchievementsPanel"));
}

TEST_F(GameServicesViewsTest, TheScenesStyleDrawsTheViewsBuiltAfterIt) {
    // Opened once with the default style first, so that the second opening proves the view does
    // not keep its old colours.
    services.ShowAchievementsUI();
    driver.RunFrame();
    EXPECT_EQ(runtime.Find("AchievementsCard")->GetComponent<UiImage>()->color, ServiceViewStyle{}.card);
    Press("AchievementsCloseButton");

    ServiceViewStyle style;
    style.card = ColorFromHex(0x203040);
    style.font = "rounded";
    // The style must be set before the view is asked for, as it is read when the view is built.
    ServiceViewStyle::Use(style);
    services.ShowAchievementsUI();
    driver.RunFrame();
    EXPECT_EQ(runtime.Find("AchievementsCard")->GetComponent<UiImage>()->color, style.card);
    EXPECT_EQ(runtime.Find("AchievementsTitle")->GetComponent<UiLabel>()->font, "rounded");
    Press("AchievementsCloseButton");
    EXPECT_FALSE(Shown("AchievementsPanel"));
}

}  // namespace
}  // namespace engine

/*
 * Checks what the game tells the game services: the score at game over, the exchange of best
 * scores after a sign-in, and the unlocking of achievements. Some tests use a recording service to
 * see the exact calls, while the sign-in test uses the desktop service with its stored records to
 * follow the whole exchange. ScoreManager is the common source: adding points drives the
 * achievements, and its best score is what a sign-in compares with the leaderboard.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/progress/ScoreManager.h"
#include "game/services/AchievementUnlocker.h"
#include "game/services/ScoreReporter.h"
#include "platform/core/GameObject.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/store/Settings.h"
#include "platform/system/DateTime.h"
#include "tests/support/GameFixture.h"
#include "tests/support/RecordingServices.h"

namespace {

using engine::Settings;
using Quillo::AchievementUnlocker;
using Quillo::ScoreManager;
using Quillo::ScoreReporter;

class ReportingTest : public GameFixture {
protected:
    /// The scene's instance, or one of the test's own while the scene has none.
    template <class T>
    T& Persistent() {
        // These components survive a scene reload, so an existing instance is used again and not
        // added twice. The type's name serves merely as the object's name.
        if (T::Instance() == nullptr) {
            runtime->CreateObject(typeid(T).name())->AddComponent<T>();
        }
        return *T::Instance();
    }
    ScoreReporter& Reporter() {
        ScoreReporter& reporter = Persistent<ScoreReporter>();
        reporter.leaderboardName = "leaderboard_score";
        return reporter;
    }
    ScoreManager& Score() { return *ScoreManager::Instance(); }
    // Writes the store before the reset, so that the manager goes on with the new best and not
    // with the one from the previous case.
    void SetBest(int best) {
        Settings::SetInt(ScoreManager::HIGHSCORE, best);
        Score().Reset();
    }
    RecordingGameServices recording;
};

TEST_F(ReportingTest, GameOverReportsTheRunsScoreNotTheBestUnlessTurnedOff) {
    engine::GameServices::Use(&recording);
    LoadScene();
    ScoreReporter& reporter = Reporter();
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "disabled" : "enabled");
        recording.reports.clear();
        reporter.disable = disabled;
        // The best of 30 is far from the 4 + 1 = 5 scored in the run, so a report of the wrong
        // number would stand out.
        SetBest(30);
        StartRun();
        Score().AddScore(4);
        Score().AddScore(1);
        EXPECT_TRUE(recording.reports.empty());  // landings report nothing
        GameManager::Instance()->GameOver();
        const std::vector<std::pair<std::int64_t, std::string>> expected =
            disabled ? std::vector<std::pair<std::int64_t, std::string>>{}
                     : std::vector<std::pair<std::int64_t, std::string>>{{5, "leaderboard_score"}};
        EXPECT_EQ(recording.reports, expected);
        // Reloads the scene while the reporter stays. The second game over must again give one
        // report: none would mean a lost subscription, two a doubled one.
        GameManager::Instance()->RestartGame(0.0f);
        RunFrames(2);
        recording.reports.clear();
        GameManager::Instance()->GameOver();
        EXPECT_EQ(recording.reports.size(), disabled ? 0u : 1u);  // the instance outlives the reload
        GameManager::Instance()->RestartGame(0.0f);
        RunFrames(2);
    }
}

TEST_F(ReportingTest, SignInBringsTheDeviceBestAndTheLeaderboardLevel) {
    LoadScene();
    Reporter();
    engine::DesktopGameServices& services = engine::DesktopGameServices::Default();
    // 4294967353, which is 2 to the power of 32 plus 57. Its low 32 bits are 57, so the device's
    // best of 40 rises to 57 while the leaderboard keeps the full value.
    const std::int64_t above32Bits = (std::int64_t{1} << 32) + 57;
    const struct {
        const char* name;
        std::optional<std::int64_t> entry;
        int deviceBest;
        int bestAfter;
        // All the records on the leaderboard afterwards, including the entry put there beforehand.
        // With 40 on the leaderboard and 57 on the device it is therefore 40 and then 57; a list
        // of one means that nothing was added.
        std::vector<std::int64_t> reportsAfter;
    } cases[] = {
        {"leaderboard 57, device 40: the device takes 57", 57, 40, 57, {57}},
        {"leaderboard 40, device 57: 57 is reported", 40, 57, 57, {40, 57}},
        {"no entry: nothing, not even a report of the device best", std::nullopt, 57, 57, {}},
        {"level: nothing", 40, 40, 40, {40}},
        {"an entry beyond 32 bits counts by its low 32 bits", above32Bits, 40, 57, {above32Bits}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The service is shared between the cases, so its records and sign-in are cleared first.
        // The entry must be in place before Init, as the score load follows the sign-in.
        services.Reset();
        if (c.entry) {
            services.Records().AddScore("leaderboard_score", *c.entry, engine::DateTime::UtcNow());
        }
        SetBest(c.deviceBest);
        services.Init();
        RunFrames(3);  // the sign-in, then the score load's answer
        ASSERT_TRUE(services.IsInitialized());
        // Checked in the manager and in the store, because a best held in memory alone would be
        // lost with the process.
        EXPECT_EQ(Score().HighScore(), c.bestAfter);
        EXPECT_EQ(Settings::GetInt(ScoreManager::HIGHSCORE, 0), c.bestAfter);
        std::vector<std::int64_t> reports;
        for (const auto& score : services.Records().Scores("leaderboard_score")) {
            reports.push_back(score.value);
        }
        EXPECT_EQ(reports, c.reportsAfter);
    }
}

TEST_F(ReportingTest, ASignInWhileTurnedOffLoadsNothing) {
    engine::GameServices::Use(&recording);
    LoadScene();
    Reporter().disable = true;
    // Raised by hand, so the effect of the event is tested without a real sign-in. Turning the
    // reporter back on takes effect at the next event, and the missed one is not made up for.
    engine::GameServices::UserLoginSucceeded.Raise();
    EXPECT_TRUE(recording.loads.empty());
    Reporter().disable = false;
    engine::GameServices::UserLoginSucceeded.Raise();
    ASSERT_EQ(recording.loads.size(), 1u);
    EXPECT_EQ(recording.loads[0].first, "leaderboard_score");
}

TEST_F(ReportingTest, AchievementsUnlockOnTheirExactScoreOnlyAndTheFirstEntryWins) {
    engine::GameServices::Use(&recording);
    LoadScene();
    AchievementUnlocker& unlocker = Persistent<AchievementUnlocker>();
    // The order matters, as the search goes from the front: "second_twenty" lies behind another
    // entry for 20, and "after_the_empty" behind a nameless one for 30, so neither is ever
    // unlocked.
    unlocker.achievements = {{"achievement_score_10", 10},
                             {"achievement_score_20", 20},
                             {"second_twenty", 20},
                             {"", 30},
                             {"after_the_empty", 30}};
    const struct {
        const char* name;
        // Points added one after the other from 0. In the first case 9 + 3 = 12 passes over 10,
        // and eight single points then reach 20 exactly.
        std::vector<int> additions;
        bool disabled;
        std::vector<std::string> unlocks;
    } cases[] = {
        {"9, 12, 13 ... 20: the 10 was jumped over",
         {9, 3, 1, 1, 1, 1, 1, 1, 1, 1},
         false,
         {"achievement_score_20"}},
        {"an entry without a name stops the search", {30}, false, {}},
        {"passing through 10 exactly", {5, 5}, false, {"achievement_score_10"}},
        {"turned off", {10, 10}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recording.unlocks.clear();
        unlocker.disable = c.disabled;
        // Starts each case from 0, since an achievement depends on the exact total and points left
        // from the previous case would shift it.
        Score().Reset();
        for (const int amount : c.additions) {
            Score().AddScore(amount);
        }
        EXPECT_EQ(recording.unlocks, c.unlocks);
    }
}

}  // namespace

/*
 * Checks how scores and achievement unlocks travel from DesktopGameServices into the SQLite file
 * behind LocalGameRecords, and what happens when that file cannot be written or used. Sign-in and
 * score answers arrive only when the driver runs frames, so the fixture's helpers start a request
 * and then step frames. Tests that look behind the services hand them their own records with
 * UseRecords; opening the same path again shows what reached the disk, as opposed to what is still
 * held in memory. A manual clock makes the stored times exact.
 */
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/DesktopGameServices.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreCommits.h"
#include "platform/system/ManualClock.h"
#include "platform/system/System.h"
#include "tests/platform/services/ServicesTestSupport.h"
#include "tests/platform/system/DiskFull.h"
#include "tests/support/StderrCapture.h"

#include <sqlite3.h>

namespace engine {
namespace {

// Kept at namespace level because OnSignedIn is a plain function with no object to count in. The
// fixture's constructor sets it to zero before each test.
int signIns = 0;
void OnSignedIn() {
    ++signIns;
}

int commits = 0;
void CountCommit() {
    ++commits;
}

// 2026-12-24 12:00:00 UTC.
constexpr std::int64_t kNoonTicks = 639'337'104'000'000'000;
// One tick is 100 nanoseconds, so advancing the clock by 60 seconds adds 600,000,000 ticks.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// Counts occurrences of part, so passing "\n" gives the number of lines in the text.
int CountLinesWith(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class GameServicesTest : public ServicesTest {
protected:
    // The clock moves only when a test calls Advance, so expected times can be compared tick for
    // tick.
    GameServicesTest() : clock(kNoonTicks, 0) {
        System::SetClock(&clock);
        signIns = 0;
        GameServices::UserLoginSucceeded.Add(&OnSignedIn);
    }

    // Init only asks for the sign-in; the next frame completes it. Without that frame, reports and
    // unlocks would be dropped.
    void SignIn() {
        services.Init();
        driver.RunFrame();
        ASSERT_TRUE(services.IsInitialized());
    }

    // What a score load answers, after the frame that delivers it.
    std::optional<std::int64_t> LoadBest(const std::string& leaderboard) {
        int calls = 0;
        std::optional<std::int64_t> answer;
        // The callback writes to locals by reference, so it has to run before LoadBest returns.
        // Counting the calls catches an answer that is early, missing or repeated.
        services.LoadLocalUserScore(leaderboard,
                                    [&](const std::string& name, std::optional<std::int64_t> score) {
                                        EXPECT_EQ(name, leaderboard);
                                        answer = score;
                                        ++calls;
                                    });
        EXPECT_EQ(calls, 0) << "answered inside the call";
        // An answer repeated in a later one of these frames would raise calls to 2 and fail the
        // check below.
        driver.RunFrames(3);
        EXPECT_EQ(calls, 1);
        return answer;
    }

    ManualClock clock;
    DesktopGameServices& services = DesktopGameServices::Default();
};

TEST_F(GameServicesTest, SignInSucceedsInTheNextFrameAndOnlyOnce) {
    EXPECT_FALSE(services.IsInitialized());
    services.Init();
    EXPECT_EQ(signIns, 0);
    EXPECT_FALSE(services.IsInitialized());
    driver.RunFrame();
    EXPECT_EQ(signIns, 1);
    EXPECT_TRUE(services.IsInitialized());
    // A second Init after signing in must not announce the login again, even after two more
    // frames.
    services.Init();
    driver.RunFrames(2);
    EXPECT_EQ(signIns, 1);
}

TEST_F(GameServicesTest, ReportsAndUnlocksBeforeSignInAreDroppedAndLoadsAnswerNone) {
    services.ReportScore(12, "leaderboard_score");
    services.UnlockAchievement("achievement_score_10");
    EXPECT_EQ(LoadBest("leaderboard_score"), std::nullopt);
    SignIn();
    // Asking again once signed in shows that the early report was dropped, not queued until the
    // sign-in.
    EXPECT_EQ(LoadBest("leaderboard_score"), std::nullopt);
    EXPECT_EQ(services.Records().UnlockedAt("achievement_score_10"), std::nullopt);
}

TEST_F(GameServicesTest, EveryReportIsKeptWithItsDateAndTheBestIsLoaded) {
    auto records = LocalGameRecords::Open(path);
    ASSERT_NE(records, nullptr);
    // The services get a raw pointer and the test keeps ownership, so records must stay alive for
    // as long as calls go through the services.
    services.UseRecords(records.get());
    SignIn();
    EXPECT_EQ(LoadBest("leaderboard_score"), std::nullopt);

    // Larger than 32 bits can hold, so a score cut down anywhere between report, file and load
    // would show up.
    const std::int64_t big = INT64_C(5'000'000'000);
    const std::int64_t reports[] = {40, big, 7, big};
    for (const std::int64_t score : reports) {
        services.ReportScore(score, "leaderboard_score");
        // Advancing after each report puts report i at noon plus i minutes: the third one, 7, is
        // dated 120 seconds after noon.
        clock.Advance(60.0);
    }
    services.ReportScore(99, "other");
    EXPECT_EQ(LoadBest("leaderboard_score"), big);
    EXPECT_EQ(LoadBest("other"), 99);
    EXPECT_EQ(LoadBest("never_reported"), std::nullopt);

    const auto kept = records->Scores("leaderboard_score");
    ASSERT_EQ(kept.size(), 4u);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].value, reports[i]);
        EXPECT_EQ(kept[i].reportedAt.Ticks(),
                  kNoonTicks + static_cast<std::int64_t>(i) * 60 * kTicksPerSecond);
    }
    // The reports were 40, big, 7 and big, and the full list keeps all four. The top list holds
    // each value once, giving big, 40, 7, with big dated by its first report, 60 seconds after
    // noon.
    const auto top = records->TopScores("leaderboard_score", 3);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].value, big);
    EXPECT_EQ(top[0].reportedAt.Ticks(), kNoonTicks + 60 * kTicksPerSecond)
        << "a value once, at its first report";
    EXPECT_EQ(top[1].value, 40);
    EXPECT_EQ(top[2].value, 7);
}

TEST_F(GameServicesTest, AnAchievementKeepsItsFirstUnlockTime) {
    SignIn();
    services.UnlockAchievement("achievement_score_10");
    clock.Advance(3600.0);
    services.UnlockAchievement("achievement_score_10");
    services.UnlockAchievement("achievement_score_20");
    EXPECT_EQ(services.Records().UnlockedAt("achievement_score_10")->Ticks(), kNoonTicks);
    EXPECT_EQ(services.Records().UnlockedAt("achievement_score_20")->Ticks(),
              kNoonTicks + 3600 * kTicksPerSecond);
    EXPECT_EQ(services.Records().UnlockedAt("achievement_score_30"), std::nullopt);
}

TEST_F(GameServicesTest, RecordsShareTheSettingsFileAndAreThereForTheNextProcess) {
    {
        // Settings and records are open on the same file together and their writes alternate
        // below, so neither may lock the other out or overwrite it.
        auto settings = SettingsStore::Open(path);
        auto records = LocalGameRecords::Open(path);
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(records, nullptr);
        settings->SetInt("HIGHSCORE", 57);
        records->AddScore("leaderboard_score", 57, DateTime::FromTicks(kNoonTicks, DateTimeKind::Utc));
        records->UnlockAchievement("achievement_score_50",
                                   DateTime::FromTicks(kNoonTicks, DateTimeKind::Utc));
        settings->SetInt("QUILLO_COINS", 3);

        // Another process opening the file now sees every committed record.
        auto meanwhile = LocalGameRecords::Open(path);
        ASSERT_NE(meanwhile, nullptr);
        EXPECT_EQ(meanwhile->BestScore("leaderboard_score"), 57);
        // Its own later unlock does not move the time the first copy recorded.
        EXPECT_TRUE(records->UnlockAchievement("achievement_score_60",
                                               DateTime::FromTicks(kNoonTicks, DateTimeKind::Utc)));
        // This copy was opened before the other one recorded the unlock, and it still answers
        // true. The file keeps the noon time all the same, as the reopened records show further
        // down.
        EXPECT_TRUE(
            meanwhile->UnlockAchievement("achievement_score_60", DateTime::FromTicks(1, DateTimeKind::Utc)));
    }
    auto settings = SettingsStore::Open(path);
    auto records = LocalGameRecords::Open(path);
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(settings->GetInt("HIGHSCORE"), 57);
    EXPECT_EQ(settings->GetInt("QUILLO_COINS"), 3);
    ASSERT_EQ(records->Scores("leaderboard_score").size(), 1u);
    EXPECT_EQ(records->Scores("leaderboard_score")[0].reportedAt.Ticks(), kNoonTicks);
    EXPECT_EQ(records->UnlockedAt("achievement_score_50")->Ticks(), kNoonTicks);
    EXPECT_EQ(records->UnlockedAt("achievement_score_60")->Ticks(), kNoonTicks);
    // Records opened after the unlock already know it, so the answer is false and the earlier time
    // stays.
    EXPECT_FALSE(
        records->UnlockAchievement("achievement_score_50", DateTime::FromTicks(1, DateTimeKind::Utc)));
    EXPECT_EQ(LocalGameRecords::Open(path)->UnlockedAt("achievement_score_50")->Ticks(), kNoonTicks);
}

TEST_F(GameServicesTest, WritesTheDiskRefusesAreLoggedOnceKeptAndWrittenLater) {
    auto records = LocalGameRecords::Open(path);
    ASSERT_NE(records, nullptr);
    services.UseRecords(records.get());
    SignIn();
    // Written while the disk still accepts data, so this 5 is what a fresh copy finds on disk
    // during the failure.
    services.ReportScore(5, "leaderboard_score");
    std::string log;
    {
        // Writes are refused until this scope ends. The three records made inside must be kept in
        // memory and produce one log line between them, not one each.
        DiskFull full;
        StderrCapture capture;
        services.ReportScore(30, "leaderboard_score");
        services.UnlockAchievement("achievement_score_30");
        services.ReportScore(20, "leaderboard_score");
        log = capture.Finish();
    }
    EXPECT_EQ(CountLinesWith(log, "services: could not record in " + path), 1) << log;
    EXPECT_EQ(CountLinesWith(log, "\n"), 1) << log;
    // The services answer 30 from the records still waiting in memory, while a newly opened copy
    // below sees only the 5.
    EXPECT_EQ(LoadBest("leaderboard_score"), 30);
    EXPECT_TRUE(records->UnlockedAt("achievement_score_30").has_value());
    EXPECT_EQ(LocalGameRecords::Open(path)->BestScore("leaderboard_score"), 5) << "nothing reached the disk";

    // Between frames, with no new record to carry them.
    StderrCapture afterwards;
    // Writes the waiting records without a new report to trigger it: 30 and 20 join the 5, which
    // makes three scores on disk.
    records->RetryPending();
    EXPECT_EQ(LocalGameRecords::Open(path)->Scores("leaderboard_score").size(), 3u);
    services.ReportScore(1, "leaderboard_score");
    // Neither the successful retry nor the report after it may log anything.
    EXPECT_EQ(afterwards.Finish(), "");
    auto reopened = LocalGameRecords::Open(path);
    ASSERT_NE(reopened, nullptr);
    std::vector<std::int64_t> values;
    for (const auto& score : reopened->Scores("leaderboard_score")) {
        values.push_back(score.value);
    }
    // Scores come back in the order they were reported, so the delayed ones stand before the 1
    // that came after them.
    EXPECT_EQ(values, (std::vector<std::int64_t>{5, 30, 20, 1}));
    EXPECT_TRUE(reopened->UnlockedAt("achievement_score_30").has_value());
}

TEST_F(GameServicesTest, RecordsStillRefusedAtTheExitAreCountedInOneLine) {
    auto records = LocalGameRecords::Open(path);
    ASSERT_NE(records, nullptr);
    services.UseRecords(records.get());
    SignIn();
    std::string log;
    {
        DiskFull full;
        StderrCapture capture;
        services.ReportScore(30, "leaderboard_score");
        services.UnlockAchievement("achievement_score_30");
        // The answer is false while something is still unwritten, and the log gives the number of
        // scores and of unlocks in one line.
        EXPECT_FALSE(records->SaveBeforeExit(0));
        log = capture.Finish();
    }
    EXPECT_EQ(CountLinesWith(log, "services: not recorded in " + path + " ("), 1) << log;
    EXPECT_EQ(CountLinesWith(log, "): scores 1, achievement unlocks 1\n"), 1) << log;
    // The failed save did not discard the records: once the disk accepts writes again, the same
    // call stores them and answers true.
    EXPECT_TRUE(records->SaveBeforeExit(0));
    EXPECT_EQ(LocalGameRecords::Open(path)->BestScore("leaderboard_score"), 30);
}

TEST_F(GameServicesTest, EveryCommittedRecordIsAnnouncedAndARefusedOneOnlyOnceItIsWritten) {
    auto records = LocalGameRecords::Open(path);
    ASSERT_NE(records, nullptr);
    services.UseRecords(records.get());
    SignIn();
    // Nothing else resets this counter, so it is cleared here before listening starts.
    commits = 0;
    StoreCommits::Listen(&CountCommit);
    services.ReportScore(5, "leaderboard_score");
    services.UnlockAchievement("achievement_score_30");
    EXPECT_EQ(commits, 2);
    {
        DiskFull full;
        StderrCapture quiet;
        services.ReportScore(30, "leaderboard_score");
    }
    // The refused score must not be announced yet, because a listener would take it for something
    // already in the file.
    EXPECT_EQ(commits, 2);
    services.ReportScore(1, "leaderboard_score");
    EXPECT_EQ(commits, 3) << "the refused score and the new one go in with one announcement";
    // The listener belongs to StoreCommits, not to the fixture, so it would otherwise stay in
    // place for later tests.
    StoreCommits::Listen(nullptr);
}

TEST_F(GameServicesTest, AFileWhoseTablesCannotBeUsedOrWouldRunCodeIsReportedAndLeftAsItIs) {
    const std::string columns =
        "id INTEGER PRIMARY KEY, leaderboard TEXT NOT NULL, score INTEGER NOT NULL, "
        "reported_at INTEGER NOT NULL";
    // The first table lacks the needed columns. The second has them all and differs only by its
    // CHECK, so the constraint alone must be enough to refuse the file.
    const struct {
        std::string schema;
        std::string reason;
    } cases[] = {
        {"CREATE TABLE leaderboard_scores (something TEXT)", "table leaderboard_scores has no column named"},
        {"CREATE TABLE leaderboard_scores (" + columns + ", CHECK (score >= 0))",
         "its leaderboard_scores table has a check constraint"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schema);
        // Each case needs a fresh file, since CREATE TABLE fails when the table already exists.
        std::remove(path.c_str());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.schema.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the records open the file, so that a refusal comes from the schema and not
        // from this connection.
        sqlite3_close(db);
        StderrCapture capture;
        EXPECT_EQ(LocalGameRecords::Open(path), nullptr);
        const std::string log = capture.Finish();
        EXPECT_EQ(
            CountLinesWith(log, "services: could not open the game records in " + path + ": " + c.reason), 1)
            << log;
    }
}

TEST_F(GameServicesTest, ATriggerOnTheRecordsNeverRuns) {
    // Opened just to create the tables and dropped at once; the trigger below can only be attached
    // to a table that exists.
    LocalGameRecords::Open(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE trap (x); CREATE TRIGGER noted AFTER INSERT ON leaderboard_scores BEGIN "
                     "INSERT INTO trap VALUES (1); END",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    auto records = LocalGameRecords::Open(path);
    ASSERT_NE(records, nullptr);
    records->AddScore("leaderboard_score", 7, DateTime::UtcNow());
    // The records are released before counting, so their insert is finished by the time trap is
    // read.
    records.reset();
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM trap", -1, &count, nullptr);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    // Had the trigger fired, the one inserted score would have left one row in trap.
    EXPECT_EQ(sqlite3_column_int(count, 0), 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    // Shows that the score itself was stored, so the empty trap table does not just mean that no
    // insert took place.
    EXPECT_EQ(LocalGameRecords::Open(path)->BestScore("leaderboard_score"), 7);
}

}  // namespace
}  // namespace engine

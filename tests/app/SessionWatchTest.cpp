#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/SessionWatch.h"
#include "game/flow/GameManager.h"
#include "game/flow/RunSeeds.h"
#include "game/progress/CoinManager.h"
#include "game/progress/ScoreManager.h"
#include "game/runs/Challenge.h"
#include "game/runs/RunKeeper.h"
#include "platform/core/GameObject.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/services/LocalGameRecords.h"
#include "platform/store/ReplayArchive.h"
#include "platform/store/Settings.h"
#include "tests/support/GameProcess.h"
#include "tests/support/RecordingServices.h"
#include "tests/support/ScreensFixture.h"

namespace {

// Everything of the player's that a run could change.
struct Progress {
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<std::string> keptCodes;
    std::size_t reports = 0;
    std::size_t unlocks = 0;
    int coinsShown = 0;
    int bestShown = 0;
    std::string lastKept;
    bool operator==(const Progress&) const = default;
};

// Watching the player's runs in the middle of a session, on the real scene, store, records and frame loop.
class SessionWatchTest : public ScreensFixture {
protected:
    SessionWatchTest() {
        records = engine::LocalGameRecords::Open(folder.Path() + "/settings.db");
        std::string reason;
        archive = engine::ReplayArchive::Open(folder.Path() + "/settings.db", reason);
        engine::DesktopGameServices::Default().UseRecords(records.get());
        engine::DesktopGameServices::Default().SignInBeneath();
        RunKeeper::UseArchive(archive.get());
        watch = std::make_unique<SessionWatch>(*runtime);
        RunKeeper::UseWatcher([this](const std::string& code) { watch->WatchOrSayWhy(code); });
    }
    ~SessionWatchTest() override {
        RunKeeper::UseWatcher(nullptr);
        watch.reset();
        RunKeeper::UseArchive(nullptr);
        engine::DesktopGameServices::Default().UseRecords(nullptr);
        engine::DesktopGameServices::Default().Reset();
    }

    static GameManager& Game() { return *GameManager::Instance(); }
    bool InState(GameState state) {
        return GameManager::Instance() != nullptr && Game().GetGameState() == state;
    }
    // The player stands still until a slider knocks it off; the game-over screen is up a second later.
    void DieAndShowGameOver() {
        ASSERT_TRUE(RunUntil([this] { return InState(GameState::GameOver); }, 6000));
        driver->RunSeconds(1.1);
        ASSERT_TRUE(Shown(Screens().restartBtn));
    }
    void WaitUntilPlaying() {
        ASSERT_TRUE(RunUntil([this] { return InState(GameState::Playing); }, 100));
    }
    int Score() { return Quillo::ScoreManager::Instance()->Score(); }

    Progress Snapshot() {
        Progress progress;
        for (const engine::SettingsStore::Entry& entry : store->List()) {
            progress.settings.emplace_back(entry.key,
                                           entry.isInt ? std::to_string(entry.intValue) : entry.stringValue);
        }
        for (const engine::ReplayArchive::Entry& entry : archive->List()) {
            progress.keptCodes.push_back(entry.code);
        }
        progress.reports = records->Scores("leaderboard_score").size();
        progress.unlocks = records->Unlocks().size();
        progress.coinsShown = Quillo::CoinManager::Instance()->Coins();
        progress.bestShown = Quillo::ScoreManager::Instance()->HighScore();
        progress.lastKept = RunKeeper::Instance()->CodeOf(RunKeeper::Pick::Last);
        return progress;
    }

    // Plays a watched run to its game-over screen, tapping once to skip when `skip`.
    void WatchToTheEnd(bool skip) {
        WaitUntilPlaying();
        EXPECT_TRUE(RunKeeper::Instance()->CurrentRunWatched());
        EXPECT_TRUE(watch->Watching());
        engine::GameObject* badge = runtime->Find("ReplayBadge");
        ASSERT_NE(badge, nullptr);
        EXPECT_TRUE(badge->ActiveInHierarchy());
        RunFrames(1);
        EXPECT_TRUE(runtime->Find("SkipHint")->ActiveInHierarchy());
        EXPECT_FALSE(runtime->Find("TapHint")->ActiveInHierarchy());
        if (skip) {
            RunFrames(30);
            Tap();
            RunFrames(2);
            EXPECT_GT(runtime->TimeScale(), 1.0f) << "a tap skips ahead";
        }
        DieAndShowGameOver();
        EXPECT_FALSE(watch->Watching());
        EXPECT_FALSE(badge->ActiveInHierarchy());
        EXPECT_EQ(runtime->TimeScale(), 1.0f);
        EXPECT_FALSE(Shown(Screens().newBestScore));
    }

    std::unique_ptr<engine::LocalGameRecords> records;
    std::unique_ptr<engine::ReplayArchive> archive;
    std::unique_ptr<SessionWatch> watch;
};

TEST_F(SessionWatchTest, WatchedRunsPlayAsTheyHappenedAndTheNextRunPlaysAsIfNoneWasWatched) {
    LoadScreens();
    // A best run of a few landings and coins, then a last run that scores nothing.
    Press(Screens().playBtn);
    WaitUntilPlaying();
    const std::uint64_t bestSeed = RunSeeds::CurrentRunSeed();
    for (int landing = 0; landing < 4; ++landing) {
        ASSERT_TRUE(JumpOnto(0.0f));
        ASSERT_TRUE(WaitForOutcome());
    }
    DieAndShowGameOver();
    const int bestScore = Score();
    ASSERT_GT(bestScore, 0);
    ASSERT_GT(Quillo::CoinManager::Instance()->Coins(), 0) << "the course gives a coin to watch again";
    EXPECT_TRUE(Shown(Screens().watchLastBtn));
    EXPECT_TRUE(Shown(Screens().watchBestBtn));
    Press(Screens().restartBtn);
    WaitUntilPlaying();
    const std::uint64_t lastSeed = RunSeeds::CurrentRunSeed();
    DieAndShowGameOver();
    ASSERT_EQ(Score(), 0);
    const std::uint64_t nextSeed = RunSeeds::NextRunSeed();
    ASSERT_EQ(nextSeed, RunSeeds::Derive(lastSeed));
    const Progress before = Snapshot();
    ASSERT_EQ(before.keptCodes.size(), 2u);

    // From the board: the last run, watched whole.
    Press(Screens().leaderboardBtn);
    RunFrames(20);
    engine::GameObject* action = runtime->Find("LeaderboardAction0");
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(GameFixture::Press(*action));
    RunFrames(1);
    WatchToTheEnd(false);
    EXPECT_EQ(Score(), 0);
    EXPECT_EQ(RunSeeds::CurrentRunSeed(), lastSeed);
    EXPECT_EQ(Snapshot(), before) << "watching keeps nothing, reports nothing and pays nothing";

    // From its game-over screen, which offers both again: the best run, skipped to its end with a tap.
    EXPECT_TRUE(Shown(Screens().watchLastBtn));
    ASSERT_TRUE(Shown(Screens().watchBestBtn));
    Press(Screens().watchBestBtn);
    WatchToTheEnd(true);
    EXPECT_EQ(Score(), bestScore);
    EXPECT_EQ(RunSeeds::CurrentRunSeed(), bestSeed);
    EXPECT_EQ(Snapshot(), before);

    // The restart plays the course that came next, kept and verified like any run of the player's.
    Press(Screens().restartBtn);
    WaitUntilPlaying();
    EXPECT_FALSE(RunKeeper::Instance()->CurrentRunWatched());
    EXPECT_EQ(RunSeeds::CurrentRunSeed(), nextSeed);
    RunFrames(1);
    EXPECT_TRUE(runtime->Find("TapHint")->ActiveInHierarchy());
    EXPECT_FALSE(runtime->Find("SkipHint")->ActiveInHierarchy());
    ASSERT_TRUE(JumpOnto(0.0f));
    DieAndShowGameOver();
    const Progress after = Snapshot();
    ASSERT_EQ(after.keptCodes.size(), 3u);
    EXPECT_EQ(after.lastKept, after.keptCodes.back());
    const GameRun verify = RunGameProcess({"verify", after.lastKept});
    EXPECT_EQ(verify.code, 0) << verify.out << verify.err;
    EXPECT_NE(verify.out.find("\"seed\":" + std::to_string(nextSeed) + ","), std::string::npos) << verify.out;
}

// The watched run is no challenge, even after a challenge run, and one taken up before the watch is
// neither played nor marked by it: it waits for the player's next run.
TEST_F(SessionWatchTest, AChallengeWaitsThroughTheWatch) {
    Challenge::Accept({4242, 5, 2.5f});
    LoadScreens();
    Press(Screens().playBtn);
    WaitUntilPlaying();
    DieAndShowGameOver();
    ASSERT_TRUE(Challenge::Current().has_value());
    Challenge::Accept({777, 9, 3.0f});
    Press(Screens().watchLastBtn);
    WaitUntilPlaying();
    RunFrames(1);
    EXPECT_EQ(RunSeeds::CurrentRunSeed(), 4242u);
    EXPECT_EQ(runtime->Find("ChallengeMarker"), nullptr);
    EXPECT_FALSE(Challenge::Current().has_value());
    EXPECT_FALSE(Shown(Screens().challenge));
    DieAndShowGameOver();
    ASSERT_TRUE(Challenge::Pending().has_value());
    EXPECT_EQ(Challenge::Pending()->seed, 777u);
    EXPECT_EQ(RunSeeds::NextRunSeed(), 777u);

    Press(Screens().restartBtn);
    WaitUntilPlaying();
    EXPECT_EQ(RunSeeds::CurrentRunSeed(), 777u);
    EXPECT_EQ(RunKeeper::Instance()->CurrentRunKind(), RunKind::Challenge);
}

// A sign-in's record that comes while a replay plays is the player's: it lands in the progress once the
// watch ends, not in the copy that is thrown away; the watched run reports nothing.
TEST_F(SessionWatchTest, ARecordLoadedDuringTheWatchLandsInTheProgress) {
    RecordingGameServices services;
    services.initialized = true;
    engine::GameServices::Use(&services);
    LoadScreens();
    Press(Screens().playBtn);
    WaitUntilPlaying();
    DieAndShowGameOver();
    const std::size_t reports = services.reports.size();
    Press(Screens().watchLastBtn);
    WaitUntilPlaying();
    engine::GameServices::UserLoginSucceeded.Raise();
    ASSERT_EQ(services.loads.size(), 1u);
    services.loads[0].second(services.loads[0].first, 50);
    RunFrames(1);
    EXPECT_EQ(store->GetInt(Quillo::ScoreManager::HIGHSCORE, 0), 0);
    DieAndShowGameOver();
    EXPECT_FALSE(watch->Watching());
    EXPECT_EQ(store->GetInt(Quillo::ScoreManager::HIGHSCORE, 0), 50);
    EXPECT_EQ(Quillo::ScoreManager::Instance()->HighScore(), 50);
    EXPECT_EQ(services.reports.size(), reports);
    engine::GameServices::Use(nullptr);
}

TEST_F(SessionWatchTest, ARunThatCannotBeWatchedSaysWhyAndChangesNothing) {
    LoadScreens();
    Press(Screens().playBtn);
    WaitUntilPlaying();
    DieAndShowGameOver();
    const Progress before = Snapshot();
    const std::uint64_t nextSeed = RunSeeds::NextRunSeed();
    watch->WatchOrSayWhy("not a replay");
    RunFrames(20);
    engine::GameObject* alert = runtime->Find("AlertButton0");
    ASSERT_NE(alert, nullptr) << "the player is told why";
    EXPECT_FALSE(watch->Watching());
    EXPECT_TRUE(InState(GameState::GameOver));
    EXPECT_EQ(RunSeeds::NextRunSeed(), nextSeed);
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace

/*
 * Runs one set of storage checks against SQLite in a temporary folder and against Redis served by
 * a process of the fixture's own. The fixture opens the backend named by the test parameter, and
 * its helpers add players, submit runs and read a board back as plain pairs. Tests then compare
 * what the storage returns for rankings, repeated runs, pages, sessions and rate limits, in places
 * after reopening the store to show that the data outlives the connection. Time is passed in as an
 * argument, so expiry and refill are tested without waiting.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "server/store/RedisStorage.h"
#include "server/store/SqliteStorage.h"
#include "tests/support/RedisProcess.h"
#include "tests/support/UniqueTempFolder.h"

using namespace server;

namespace {

// Both boards share one name and differ in span and period, so a run sent to both must be ranked
// separately on each.
const BoardKey kAll{"leaderboard_score", Span::All, "all"};
const BoardKey kDay{"leaderboard_score", Span::Day, "2027-01-01"};

// Both backends keep the same promises: each case runs on SQLite and on a real redis-server.
struct StorageFixture : ::testing::TestWithParam<std::string> {
    std::filesystem::path folder = UniqueTempFolder("storage_");
    std::unique_ptr<RedisProcess> redis;
    std::unique_ptr<Storage> storage;

    // The Redis process is started only for the "redis" parameter. Reopen picks the backend by
    // whether that pointer is set, so the process must exist before the call.
    void SetUp() override {
        if (GetParam() == "redis") {
            redis = std::make_unique<RedisProcess>(folder.string());
            ASSERT_NE(redis->Port(), 0) << "redis-server did not start";
        }
        Reopen();
    }
    // The order matters: the connection closes while its server still runs, and the folder goes
    // only when neither can be using it.
    void TearDown() override {
        storage.reset();
        redis.reset();
        std::filesystem::remove_all(folder);
    }
    // A new connection to the same store: what another process, or this one restarted, would see.
    void Reopen() {
        // The old connection is dropped before the new one opens, so nothing it held in memory can
        // answer for the store.
        storage.reset();
        std::string error;
        if (redis) {
            auto address = ParseRedisUrl(redis->Url(), error);
            ASSERT_TRUE(address) << error;
            storage = RedisStorage::Open(*address, error);
        } else {
            storage = SqliteStorage::Open(folder.string(), error);
        }
        ASSERT_TRUE(storage) << error;
    }
    PlayerId Player(const std::string& name) {
        PlayerInfo player{0, name, {}};
        // The id comes from the name, and setting the lowest bit keeps it from ever being zero.
        player.id = std::hash<std::string>{}(name) | 1;
        EXPECT_TRUE(storage->AddPlayer(player, 0));
        return player.id;
    }
    // Sends a run whose code and time follow from its id: run 7 has the code "code7" and the time
    // 1007. A higher run id therefore also means a later run, which the tie test relies on.
    SubmitOutcome Submit(PlayerId player, RunId run, int score, std::vector<BoardKey> boards = {kAll},
                         std::vector<std::string> achievements = {}) {
        RunSubmission submission;
        submission.run.id = run;
        submission.run.player = player;
        submission.run.code = "code" + std::to_string(run);
        // This is the largest unsigned 64-bit value. It does not fit a signed integer and a double
        // cannot hold it exactly, so a backend that narrows seeds is caught when the run is read
        // back.
        submission.run.seed = 18446744073709551615ull;
        submission.run.score = score;
        submission.boards = std::move(boards);
        submission.achievements = std::move(achievements);
        return storage->SubmitRun(submission, 1000 + int64_t(run));
    }
    // Reduces the first 100 entries to player and score, in the order the storage gave them, so
    // that one comparison checks both order and values.
    std::vector<std::pair<PlayerId, int>> Ranking(const BoardKey& board) {
        std::vector<std::pair<PlayerId, int>> out;
        for (const BoardEntry& entry : storage->Top(board, 0, 100).entries) {
            out.emplace_back(entry.player, entry.score);
        }
        return out;
    }
};

}  // namespace

// The parameter doubles as the test name's suffix, so a failure shows which backend it came from.
INSTANTIATE_TEST_SUITE_P(Backends, StorageFixture, ::testing::Values("sqlite", "redis"),
                         [](const ::testing::TestParamInfo<std::string>& backend) { return backend.param; });

TEST_P(StorageFixture, KeepsEachPlayersBestAndGivesTiesToTheEarlierRun) {
    PlayerId ann = Player("ann"), bob = Player("bob"), cy = Player("cy");
    Submit(bob, 1, 20);
    Submit(ann, 2, 20);  // ties bob, later: below him
    Submit(cy, 3, 5);
    Submit(cy, 4, 30);   // beats her own 5
    Submit(bob, 5, 10);  // worse than his 20: no change
    Submit(ann, 6, 20);  // equal to her own: the earlier run stays
    std::vector<std::pair<PlayerId, int>> expected = {{cy, 30}, {bob, 20}, {ann, 20}};
    EXPECT_EQ(Ranking(kAll), expected);
    EXPECT_EQ(storage->Record(kAll, ann)->run, 2u);
    // Ann shares 20 points with Bob yet has rank 3, not 2: ranks are positions, and equal scores
    // do not share one.
    EXPECT_EQ(storage->Record(kAll, ann)->rank, 3);
    EXPECT_EQ(storage->Record(kAll, ann)->name, "ann");

    // The ranks and records come back the same from the file.
    Reopen();
    EXPECT_EQ(Ranking(kAll), expected);
    EXPECT_EQ(storage->Record(kAll, cy)->run, 4u);
}

TEST_P(StorageFixture, StoresARunOnceForWhoeverSentItFirst) {
    PlayerId ann = Player("ann"), bob = Player("bob");
    SubmitOutcome first = Submit(ann, 7, 42, {kAll, kDay}, {"achievement_score_10"});
    EXPECT_TRUE(first.stored);
    EXPECT_EQ(first.granted, std::vector<std::string>{"achievement_score_10"});
    SubmitOutcome again = Submit(ann, 7, 42, {kAll, kDay}, {"achievement_score_10"});
    EXPECT_FALSE(again.stored);
    EXPECT_TRUE(again.granted.empty());
    // A repeated run is answered with the stored one, so its sequence number must match the first
    // submission's rather than be a new one.
    EXPECT_EQ(again.run.sequence, first.run.sequence);
    SubmitOutcome copy = Submit(bob, 7, 42, {kAll, kDay}, {"achievement_score_10"});
    EXPECT_FALSE(copy.stored);
    // Bob sends a run id that Ann already owns. The outcome names her as its player, and he gets
    // neither a record nor an achievement from it.
    EXPECT_EQ(copy.run.player, ann);
    EXPECT_FALSE(storage->Record(kAll, bob));
    EXPECT_TRUE(storage->Achievements(bob).empty());
    EXPECT_EQ(storage->Achievements(ann).size(), 1u);
    EXPECT_EQ(storage->Top(kDay, 0, 10).total, 1);
    auto run = storage->FindRun(7);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->seed, 18446744073709551615ull);
    EXPECT_EQ(run->code, "code7");
}

// Player i scores i points, so among the 30 players the rank is 30 - i: p29 is first and p0 is
// last.
TEST_P(StorageFixture, PagesAndNeighboursComeFromTheRanks) {
    std::vector<PlayerId> players;
    for (int i = 0; i < 30; ++i) {
        players.push_back(Player("p" + std::to_string(i)));
        Submit(players.back(), RunId(100 + i), i);  // p29 leads
    }
    // The offset counts from zero and ranks from one: skipping 10 entries starts the page at rank
    // 11, which p19 holds with 19 points.
    BoardPage page = storage->Top(kAll, 10, 5);
    EXPECT_EQ(page.total, 30);
    ASSERT_EQ(page.entries.size(), 5u);
    EXPECT_EQ(page.entries[0].rank, 11);
    EXPECT_EQ(page.entries[0].score, 19);
    // An offset equal to the total lies just past the last entry and gives an empty page, not an
    // error.
    EXPECT_TRUE(storage->Top(kAll, 30, 5).entries.empty());

    struct Case {
        int player;
        int64_t radius;
        int64_t firstRank, count;
    };
    // The window is cut at the ends of the board, not shifted. Rank 1 with radius 3 gives ranks 1
    // to 4, rank 15 with radius 2 gives 13 to 17, rank 30 with radius 4 gives 26 to 30, and radius
    // 0 gives the player alone.
    const Case cases[] = {{29, 3, 1, 4}, {15, 2, 13, 5}, {0, 4, 26, 5}, {10, 0, 20, 1}};
    for (const Case& c : cases) {
        BoardPage around = storage->Around(kAll, players[size_t(c.player)], c.radius);
        // This has to be an ASSERT, because front() on an empty page would be undefined behaviour.
        ASSERT_EQ(int64_t(around.entries.size()), c.count) << c.player;
        EXPECT_EQ(around.entries.front().rank, c.firstRank) << c.player;
    }
    EXPECT_TRUE(storage->Around(kAll, 12345, 3).entries.empty());
}

TEST_P(StorageFixture, SessionsExpireAndSecretsAreKeptAsGiven) {
    PlayerId ann = Player("ann");
    SecretHash token{};
    token[0] = 7;
    storage->AddSession(token, ann, 2000);
    // The expiry time itself is already too late: a session that ends at 2000 is found at 1999 and
    // gone at 2000.
    EXPECT_EQ(storage->FindSession(token, 1999), ann);
    EXPECT_FALSE(storage->FindSession(token, 2000));
    SecretHash other = token;
    // Only byte 31 differs, so a lookup that compared just the start of the hash would wrongly
    // match. The time 1000 is well before expiry, which leaves the token as the sole reason for
    // the miss.
    other[31] = 1;
    EXPECT_FALSE(storage->FindSession(other, 1000));
    PlayerInfo copy{ann, "dup", {}};
    EXPECT_FALSE(storage->AddPlayer(copy, 0));  // an id is never taken twice
    EXPECT_TRUE(storage->RenamePlayer(ann, "Annie"));
    EXPECT_EQ(storage->FindPlayer(ann)->name, "Annie");
}

// The bucket holds 3 and regains 1 per second. Three calls at 10.0 empty it, the fourth is told to
// wait one second, and at 11.0 exactly one more passes. The key "other" has a bucket of its own.
TEST_P(StorageFixture, RateBucketsRefillAtTheirRate) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(storage->TakeRate("k", 1.0, 3, 10.0).allowed);
    }
    RateDecision refused = storage->TakeRate("k", 1.0, 3, 10.0);
    EXPECT_FALSE(refused.allowed);
    EXPECT_EQ(refused.retryAfterSeconds, 1);
    EXPECT_TRUE(storage->TakeRate("other", 1.0, 3, 10.0).allowed);
    EXPECT_TRUE(storage->TakeRate("k", 1.0, 3, 11.0).allowed);
    EXPECT_FALSE(storage->TakeRate("k", 1.0, 3, 11.0).allowed);
}

TEST_P(StorageFixture, RunsThatHoldNoAllTimeRecordLeaveRedisAfterAWhile) {
    if (!redis) {
        GTEST_SKIP() << "the file keeps every run";
    }
    // Asks Redis itself through redis-cli, since the storage calls used here do not show expiry.
    // TTL prints -1 for a key without expiry and -2 for a missing key. If nothing can be read, the
    // zeroed buffer gives 0, which satisfies none of the checks below.
    auto secondsLeft = [&](RunId run) {
        std::string command = "redis-cli -p " + std::to_string(redis->Port()) + " TTL bh:run:" + IdText(run);
        FILE* out = popen(command.c_str(), "r");
        char line[64] = {};
        EXPECT_TRUE(out && std::fgets(line, sizeof line, out));
        if (out) {
            pclose(out);
        }
        return std::atoll(line);
    };
    PlayerId ann = Player("ann");
    Submit(ann, 1, 20, {kAll, kDay});
    Submit(ann, 2, 10, {kAll, kDay});  // no record anywhere
    Submit(ann, 3, 5, {kDay});         // counts on no all-time board
    EXPECT_EQ(secondsLeft(1), -1);     // kept while it is the record
    EXPECT_GT(secondsLeft(2), 29 * 86400);
    EXPECT_GT(secondsLeft(3), 29 * 86400);
    // With 30 points this run takes the all-time record from run 1, so run 4 must have no expiry
    // while run 1 gains one of more than 29 days (2505600 seconds).
    Submit(ann, 4, 30, {kAll, kDay});
    EXPECT_EQ(secondsLeft(4), -1);
    EXPECT_GT(secondsLeft(1), 29 * 86400);  // a better run took its place
    // Losing the record only starts the countdown; the run can still be found until it ends.
    EXPECT_TRUE(storage->FindRun(1));
}

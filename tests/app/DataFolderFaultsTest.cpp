/*
 * Runs the game as a separate process against data folders that are full, locked, read-only or
 * otherwise unusual, and checks its exit code, its messages and what the store holds afterwards. A
 * test prepares a folder below the fixture's temporary one, starts the game through RunBounded,
 * RunGameProcess or GameProcess, and reads settings.db back with SQLite from the test's own
 * process. StoreHolder plays a competing program by keeping a transaction open on that same file,
 * so the moment it is released decides what the game can save.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/support/GameFixture.h"
#include "tests/support/GameProcess.h"
#include "tests/support/SmallDisk.h"

namespace {

// Searches for the quoted key with its colon and lets stoi read the number behind it. The 3 stands
// for two quotes and a colon: for best the number starts 7 characters after the match. A missing
// key gives -1, but a key followed by something other than a number makes stoi throw.
int Field(const std::string& json, const std::string& key) {
    const auto at = json.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::stoi(json.substr(at + key.size() + 3));
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The game to its end, for at most about ten seconds.
GameRun RunBounded(const std::vector<std::string>& args, const GameProcessSettings& settings = {}) {
    GameProcess game(args, settings);
    GameRun run;
    run.code = game.WaitBounded();
    run.out = game.RestOfOutput();
    run.err = game.Errors();
    return run;
}

// One statement run on the store file from this process; false (reported) when it fails.
bool Exec(const std::string& folder, const std::string& sql) {
    sqlite3* db = nullptr;
    char* error = nullptr;
    // The statement is skipped when the open fails. In that case error stays null and the report
    // below takes its text from the handle instead.
    const bool ran = sqlite3_open((folder + "/settings.db").c_str(), &db) == SQLITE_OK &&
                     sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ran) {
        ADD_FAILURE() << sql << ": " << (error != nullptr ? error : sqlite3_errmsg(db));
    }
    // Runs on the failing path as well: sqlite3_free accepts null, and a failed sqlite3_open
    // normally still leaves a handle that has to be closed.
    sqlite3_free(error);
    sqlite3_close(db);
    return ran;
}

// The first column of the first row of `sql` on the store file; -1 when there is none.
long long Query(const std::string& folder, const std::string& sql) {
    sqlite3* db = nullptr;
    long long value = -1;
    // Opened read-only so that a missing file is an error and gives -1, where a plain sqlite3_open
    // would create an empty store and disturb what the test is checking.
    if (sqlite3_open_v2((folder + "/settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        // A statement that does not compile, for instance because its table is missing, leaves
        // select null. The step then yields no row and the result is -1, the same as for an empty
        // answer.
        sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr);
        if (sqlite3_step(select) == SQLITE_ROW) {
            value = sqlite3_column_int64(select, 0);
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return value;
}

long long StoredInt(const std::string& folder, const std::string& key) {
    // The key becomes part of the SQL text, so it must not contain a single quote. The tests pass
    // fixed names.
    return Query(folder, "SELECT value FROM settings WHERE key = '" + key + "'");
}

// Another program with the store open in a transaction: `BEGIN EXCLUSIVE` in a rollback-journal file
// keeps every other connection out, readers too.
class StoreHolder {
public:
    StoreHolder(const std::string& folder, const char* begin) {
        sqlite3_open((folder + "/settings.db").c_str(), &db_);
        // The game's own writes hold the file for moments.
        sqlite3_busy_timeout(db_, 2000);
        // Held means that both the BEGIN and a real write went through. The UPDATE gives each row
        // the value it already has, so the transaction becomes a writer without altering the
        // stored progress.
        held_ =
            sqlite3_exec(db_, begin, nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_exec(db_, "UPDATE settings SET value = value", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~StoreHolder() {
        Release();
        sqlite3_close(db_);
    }
    bool Held() const { return held_; }
    // Commits at most once, so a test can let go early and the destructor can call this again. If
    // the BEGIN worked but the UPDATE did not, nothing is committed and closing the connection
    // rolls the transaction back.
    void Release() {
        if (held_) {
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            held_ = false;
        }
    }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// A single run that stops at 3. In a folder without readable progress the reported best is
// therefore 3, and a best of 81 can only have come from the store.
const std::vector<std::string> kOneRun = {"--headless", "--autoplay", "--runs", "1", "--stop-at", "3"};

// Takes the arguments by value, so the shared kOneRun is left as it is.
std::vector<std::string> WithFolder(std::vector<std::string> args, const std::string& folder) {
    args.insert(args.end(), {"--data-dir", folder});
    return args;
}

class DataFolderFaultsTest : public ::testing::Test {
protected:
    // Opens the temporary folder to other users, because a game started with dropPrivileges still
    // has to reach the folders below it.
    void SetUp() override { ::chmod(folder.Path().c_str(), 0755); }
    std::string Dir(const std::string& name) const { return folder.Path() + "/" + name; }
    TempFolder folder;
};

TEST_F(DataFolderFaultsTest, AStoreThatCannotBeOpenedIsPlayedFromTheStartAndTheExitNamesWhatWasLost) {
    // Both live outside the table because the fault must outlast the make() call that sets it up.
    // They are reset at the end of each row, once the game has been judged.
    std::unique_ptr<SmallDisk> disk;
    std::unique_ptr<StoreHolder> holder;
    const struct {
        const char* what;
        std::function<bool(const std::string&)> make;
        // Set where the fault consists of permission bits alone, since root would pass over them
        // and find nothing wrong.
        bool unprivileged;
    } cases[] = {
        {"a data folder that is a file",
         [](const std::string& dir) { return static_cast<bool>(std::ofstream(dir) << "x"); }, false},
        {"a read-only folder without a store",
         [](const std::string& dir) {
             return std::filesystem::create_directory(dir) && ::chmod(dir.c_str(), 0555) == 0;
         },
         true},
        {"a full disk",
         [&](const std::string& dir) {
             disk = std::make_unique<SmallDisk>(dir, 64);
             return disk->Mounted() && disk->LeaveFree(0);
         },
         false},
        {"a rollback-journal store another program holds",
         [&](const std::string& dir) {
             // The store gets a best of 81 and is then taken out of write-ahead logging, where
             // readers would still get in beside an exclusive transaction. Exec has closed its
             // connection by the time the holder opens its own.
             if (RunGameProcess({"prefs", "set", "HIGHSCORE", "81", "--data-dir", dir}).code != 0 ||
                 !Exec(dir, "PRAGMA journal_mode = DELETE")) {
                 return false;
             }
             holder = std::make_unique<StoreHolder>(dir, "BEGIN EXCLUSIVE");
             return holder->Held();
         },
         false},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = Dir("case" + std::to_string(++row));
        if (!c.make(dir)) {
            ADD_FAILURE() << "could not make " << c.what << ": " << std::strerror(errno);
            continue;
        }
        GameProcessSettings settings;
        settings.dropPrivileges = c.unprivileged;
        const GameRun run = RunBounded(WithFolder(kOneRun, dir), settings);
        EXPECT_EQ(run.code, 1) << run.err;
        // Expected to be 3 in each row, including the one whose store holds 81: a game that could
        // not open the store must not claim to know its contents.
        const int best = Field(run.out, "best");
        EXPECT_EQ(best, 3) << run.out;
        EXPECT_TRUE(Has(run.err, "store: not saved to " + dir + "/settings.db (it could not be opened): "))
            << run.err;
        EXPECT_TRUE(Has(run.err, "HIGHSCORE=" + std::to_string(best))) << run.err;
        disk.reset();
        holder.reset();
    }
}

TEST_F(DataFolderFaultsTest, AnIntactStoreOnADiskTooFullToWriteItIsPlayedReadOnly) {
    const std::string dir = Dir("disk");
    SmallDisk disk(dir, 128);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root): " << std::strerror(errno);
    }
    // The values go in while there is still room. Filling the disk first would leave no intact
    // store to play from.
    ASSERT_EQ(RunGameProcess({"prefs", "set", "HIGHSCORE", "81", "--data-dir", dir}).code, 0);
    ASSERT_EQ(RunGameProcess({"prefs", "set", "QUILLO_COINS", "7", "--data-dir", dir}).code, 0);
    // Not even room for the log's shared-memory index.
    ASSERT_TRUE(disk.LeaveFree(0));
    const GameRun run = RunBounded(WithFolder(kOneRun, dir));
    // The stored 81 beats the run's own 3, which proves that the store was read although nothing
    // could be written beside it.
    EXPECT_EQ(Field(run.out, "best"), 81) << run.out << run.err;
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(Has(run.err, "store: " + dir + "/settings.db cannot be written")) << run.err;
    EXPECT_TRUE(Has(run.err, "store: not saved to " + dir + "/settings.db (it cannot be written): "))
        << run.err;
    EXPECT_TRUE(Has(run.err, "QUILLO_COINS=")) << run.err;
    // Frees the space again, so that SQLite has room for the log's index when StoredInt opens the
    // store from here.
    std::filesystem::remove(dir + "/filler");
    EXPECT_EQ(StoredInt(dir, "HIGHSCORE"), 81);
    EXPECT_EQ(StoredInt(dir, "QUILLO_COINS"), 7);
}

TEST_F(DataFolderFaultsTest, AnythingButALockFileInPlaceOfTheLockKeepsEveryWriterOut) {
    const struct {
        const char* what;
        std::function<bool(const std::string&)> make;
        const char* reason;
    } cases[] = {
        {"a folder", [](const std::string& lock) { return std::filesystem::create_directory(lock); },
         "it is a folder, not a lock file"},
        {"a dangling symbolic link",
         [](const std::string& lock) { return ::symlink("/nonexistent/settings.lock", lock.c_str()) == 0; },
         "it is a symbolic link, not a lock file"},
        {"a FIFO", [](const std::string& lock) { return ::mkfifo(lock.c_str(), 0644) == 0; },
         "it is not a regular file"},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = Dir("case" + std::to_string(++row));
        ASSERT_EQ(RunGameProcess({"prefs", "set", "QUILLO_COINS", "57", "--data-dir", dir}).code, 0);
        const std::string lock = dir + "/settings.lock";
        // The name must be free before make() runs: creating a folder, a link or a FIFO fails
        // where something already stands. Removing a file that is not there is no error.
        std::filesystem::remove(lock);
        ASSERT_TRUE(c.make(lock));
        const std::string refusal = "cannot lock the data folder (" + lock + ": " + c.reason + ")";

        // The bounded wait matters most for the FIFO, where a plain open can block until another
        // program opens the other end. A hang then becomes a failed test.
        const GameRun run = RunBounded(WithFolder(kOneRun, dir));
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(Has(run.err, "blockhop: " + refusal)) << run.err;
        const GameRun prefs = RunBounded({"prefs", "set", "QUILLO_COINS", "0", "--data-dir", dir});
        EXPECT_EQ(prefs.code, 1);
        EXPECT_TRUE(Has(prefs.err, "prefs: " + refusal)) << prefs.err;
        // The 57 has outlived both the game's run and the attempt to set it to 0.
        EXPECT_EQ(StoredInt(dir, "QUILLO_COINS"), 57);
    }
}

TEST_F(DataFolderFaultsTest, ATriggerInTheStoreNeverRunsAndTheGameEndsOnSigterm) {
    const std::string dir = Dir("trap");
    ASSERT_EQ(RunGameProcess({"prefs", "set", "HIGHSCORE", "0", "--data-dir", dir}).code, 0);
    // Would count for tens of seconds at each write, at full speed.
    ASSERT_TRUE(
        Exec(dir,
             "CREATE TABLE trap (n); CREATE TRIGGER spin AFTER UPDATE ON settings BEGIN INSERT INTO trap "
             "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000000) "
             "SELECT count(*) FROM c; END; CREATE TRIGGER noted AFTER INSERT ON settings BEGIN INSERT "
             "INTO trap VALUES (1); END"));
    GameProcess game(WithFolder({"--headless", "--autoplay", "--runs", "100000", "--stop-at", "3"}, dir));
    std::string line;
    // Waiting for two lines gives the game two finished runs to save with the triggers in place.
    // The second line replaces the first and is the one compared below.
    ASSERT_TRUE(game.ReadLine(line)) << game.Errors();
    ASSERT_TRUE(game.ReadLine(line)) << game.Errors();
    game.Signal(SIGTERM);
    // 143 is 128 plus 15, the number of SIGTERM.
    EXPECT_EQ(game.WaitBounded(), 143) << game.Errors();
    EXPECT_EQ(game.Errors(), "");
    EXPECT_EQ(Query(dir, "SELECT count(*) FROM trap"), 0);
    // Not an equality, because the game may finish further runs between printing this line and
    // receiving the signal.
    EXPECT_GE(StoredInt(dir, "HIGHSCORE"), Field(line, "best"));
    // Keeps the check above from passing on nothing: a missing best would be -1 and the store
    // began at 0.
    EXPECT_GT(Field(line, "best"), 0);
}

TEST_F(DataFolderFaultsTest, AUtf16StoreIsPlayedAndListedWithItsProgress) {
    const std::string dir = Dir("utf16");
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(
        Exec(dir,
             "PRAGMA encoding = 'UTF-16le'; CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind "
             "TEXT NOT NULL, value NOT NULL) WITHOUT ROWID; INSERT INTO settings VALUES ('HIGHSCORE', "
             "'int', 81)"));
    const GameRun run = RunBounded(WithFolder(kOneRun, dir));
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Field(run.out, "best"), 81) << run.out;
    const GameRun list = RunBounded({"prefs", "list", "--data-dir", dir});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_TRUE(Has(list.out, "HIGHSCORE=81\nQUILLO_COINS=")) << list.out;
    // A file of this name would mean that the store had been taken for a damaged one and set
    // aside.
    EXPECT_FALSE(std::filesystem::exists(dir + "/settings.db.corrupt-1"));
}

TEST_F(DataFolderFaultsTest, RecordsALockRefusedAreWrittenBetweenFramesOrReportedAtTheExit) {
    // The fixed seed makes the three folders comparable. The runs are first played with no lock at
    // all, and the number of rows they leave there is what the released case must reach.
    const std::vector<std::string> runs = {"--headless", "--autoplay", "--runs",    "3",
                                           "--seed",     "3",          "--stop-at", "4"};
    ASSERT_EQ(RunBounded(WithFolder(runs, Dir("free"))).code, 0);
    const long long reported = Query(Dir("free"), "SELECT count(*) FROM leaderboard_scores");
    ASSERT_GT(reported, 2);

    for (const bool releasedEarly : {true, false}) {
        SCOPED_TRACE(releasedEarly ? "released after the first run" : "held to the end");
        const std::string dir = Dir(releasedEarly ? "released" : "held");
        // A folder whose tables a game has made, with no run ended in it.
        ASSERT_EQ(RunBounded(WithFolder({"--headless", "--frames", "1"}, dir)).code, 0);
        // Also proves that the table exists, since Query would give -1 without it.
        ASSERT_EQ(Query(dir, "SELECT count(*) FROM leaderboard_scores"), 0);
        // Taken before the game starts, so the first run's records meet it however busy the machine is
        // (a game's run takes a tenth of a second: a holder that waits for its first line may come late).
        StoreHolder other(dir, "BEGIN IMMEDIATE");
        // BEGIN IMMEDIATE shuts out other writers but not readers, so the game can still load the
        // store and play.
        ASSERT_TRUE(other.Held());
        GameProcess game(WithFolder(runs, dir));
        std::string line;
        ASSERT_TRUE(game.ReadLine(line)) << game.Errors();
        if (releasedEarly) {
            // The game cannot end before it has written them or waited a second for the lock at its exit.
            other.Release();
        }
        const int code = game.WaitBounded();
        // In the held case the lock goes only now, after the game has ended, so no write can slip
        // in late. In the early case this does nothing.
        other.Release();
        if (releasedEarly) {
            EXPECT_EQ(code, 0) << game.Errors();
            EXPECT_EQ(Query(dir, "SELECT count(*) FROM leaderboard_scores"), reported);
        } else {
            EXPECT_EQ(code, 1);
            EXPECT_TRUE(Has(game.Errors(),
                            "services: not recorded in " + dir + "/settings.db (database is locked): "))
                << game.Errors();
            EXPECT_EQ(Query(dir, "SELECT count(*) FROM leaderboard_scores"), 0);
        }
    }
}

}  // namespace

/*
 * Checks that a settings or replay database altered by another program cannot make the engine run
 * SQL of that program's choosing, and that an unusual but valid file still opens. The file tests
 * plant triggers, constraints or rows through a separate SQLite connection, open the same path
 * through the store or the archive, then look at values, log lines and the planted table. The
 * store is closed before the file is altered or reopened, so what is read back comes from disk.
 * The last two tests drive the connection guards directly on in-memory databases.
 */
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/store/ReplayArchive.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SqliteGuards.h"
#include "tests/platform/store/StoreTestFolder.h"
#include "tests/support/StderrCapture.h"

namespace engine {
namespace {

// Settings files another program has written to, as a hostile one would.
class SettingsStoreHostileFileTest : public StoreTestFolder {
protected:
    // Uses a connection of its own, so the store's checks have no say in what is planted. A
    // failing statement fails the test with SQLite's message, which sqlite3_exec allocates and the
    // caller must free; freeing null does nothing.
    void Exec(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // Gives -1 when no row comes back, for instance when the table does not exist: the statement
    // then stays null and stepping it is an error. A result of 0 therefore also proves that the
    // table is there.
    long long Count(const std::string& table) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table).c_str(), -1, &count, nullptr);
        const long long rows = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
        sqlite3_finalize(count);
        sqlite3_close(db);
        return rows;
    }
};

// A query that counts for many seconds.
constexpr const char* kSlowCount =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20000000) SELECT count(*) "
    "FROM c";

TEST_F(SettingsStoreHostileFileTest, TriggersInTheFileNeverRunOnTheStoresWrites) {
    // The temporary store is destroyed at the end of this statement, before Exec touches the file.
    // HIGHSCORE stays behind so that the later writes meet an existing row as well as a new one.
    SettingsStore::Open(path)->SetInt("HIGHSCORE", 5);
    // If they ran, noted would leave a row per insert, spins would stall an update and kept would
    // abort a delete.
    Exec(std::string("CREATE TABLE trap (x); ") +
         "CREATE TRIGGER noted AFTER INSERT ON settings BEGIN INSERT INTO trap VALUES (1); END; " +
         "CREATE TRIGGER spins AFTER UPDATE ON settings BEGIN INSERT INTO trap " + kSlowCount + "; END; " +
         "CREATE TRIGGER kept BEFORE DELETE ON settings BEGIN SELECT RAISE(ABORT, 'kept'); END;");
    {
        StderrCapture quiet;
        auto store = SettingsStore::Open(path);
        ASSERT_NE(store, nullptr);
        store->SetInt("HIGHSCORE", 9);
        store->SetInt("QUILLO_COINS", 4);
        store->DeleteKey("HIGHSCORE");
        store->SetInt("HIGHSCORE", 12);
        EXPECT_TRUE(store->Save());
        EXPECT_EQ(quiet.Finish(), "");
    }
    // Zero rather than -1 shows that trap is still in this file, so the store did not move it
    // aside.
    EXPECT_EQ(Count("trap"), 0);
    auto reopened = SettingsStore::Open(path);
    EXPECT_EQ(reopened->GetInt("HIGHSCORE"), 12);
    EXPECT_EQ(reopened->GetInt("QUILLO_COINS"), 4);
}

TEST_F(SettingsStoreHostileFileTest, ASettingsTableThatWouldRunCodeOnAWriteIsMovedAside) {
    const std::string columns = "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL";
    // Each makes every write evaluate an expression of the file's choosing (here a slow one).
    const std::string slow = "printf('%.*c', 20000, 'a') LIKE '%a%a%a%a%a%a%a%a%b'";
    // The base columns are those the UTF-16 test below opens without complaint, so the added part
    // is what gets refused. The OR 1 lets the constraint pass, which the planted INSERT needs.
    const struct {
        std::string schema;
        std::string reason;
    } cases[] = {
        {"CREATE TABLE settings (" + columns + ", CHECK (" + slow + " OR 1)) WITHOUT ROWID",
         "its settings table has a check constraint"},
        {"CREATE TABLE settings (" + columns + ", slow AS (" + slow + ") STORED) WITHOUT ROWID",
         "its settings table has computed columns"},
        {"CREATE TABLE settings (" + columns + ") WITHOUT ROWID; CREATE INDEX costly ON settings ((" + slow +
             "))",
         "its settings table has an index of its own (costly)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Exec(c.schema + "; INSERT INTO settings VALUES ('HIGHSCORE', 'int', 7)");
        StderrCapture capture;
        auto store = SettingsStore::Open(path);
        const std::string log = capture.Finish();
        ASSERT_NE(store, nullptr) << log;
        EXPECT_EQ(CountLinesWith(log, "is not a readable settings database (" + c.reason + "); moved it to " +
                                          path + ".corrupt-1"),
                  1)
            << log;
        EXPECT_FALSE(store->HasKey("HIGHSCORE"));
        store->SetInt("HIGHSCORE", 3);
        store.reset();
        EXPECT_EQ(SettingsStore::Open(path)->GetInt("HIGHSCORE"), 3);
    }
}

TEST_F(SettingsStoreHostileFileTest, AUtf16StoreIsReadAndWrittenAsText) {
    Exec(
        "PRAGMA encoding = 'UTF-16le'; CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT "
        "NULL, value NOT NULL) WITHOUT ROWID; INSERT INTO settings VALUES ('HIGHSCORE', 'int', 81), "
        "('NAME', 'string', 'Zoë')");
    {
        StderrCapture capture;
        auto store = SettingsStore::Open(path);
        EXPECT_EQ(capture.Finish(), "");
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("HIGHSCORE"), 81);
        EXPECT_EQ(store->GetString("NAME"), "Zoë");
        store->SetString("NAME", "Chloë");
        store->SetInt("QUILLO_COINS", 5);
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
    auto reopened = SettingsStore::Open(path);
    EXPECT_EQ(reopened->GetString("NAME"), "Chloë");
    EXPECT_EQ(reopened->GetInt("QUILLO_COINS"), 5);
    EXPECT_EQ(reopened->GetInt("HIGHSCORE"), 81);
}

TEST_F(SettingsStoreHostileFileTest, TheReplayArchiveRunsNoTriggerAndRefusesATableThatWouldRunCode) {
    std::string reason;
    // The table is made with the first run kept.
    auto first = ReplayArchive::Open(path, reason);
    ASSERT_NE(first, nullptr) << reason;
    ASSERT_GT(first->Add(ReplayArchive::Entry{0, "first", 1, 2, 0, "run"}), 0);
    first.reset();
    Exec(
        "CREATE TABLE trap (x); CREATE TRIGGER noted AFTER INSERT ON replays BEGIN INSERT INTO trap VALUES "
        "(1); END");
    auto archive = ReplayArchive::Open(path, reason);
    ASSERT_NE(archive, nullptr) << reason;
    EXPECT_GT(archive->Add(ReplayArchive::Entry{0, "code", 12, 3, 86400, "run"}), 0);
    archive.reset();
    EXPECT_EQ(Count("trap"), 0);

    // Dropping the table drops its trigger too, which leaves the check constraint as the one thing
    // to object to. Even this cheap comparison is refused.
    Exec(
        "DROP TABLE replays; CREATE TABLE replays (id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT NOT NULL, "
        "score INTEGER NOT NULL CHECK (score >= 0), seed INTEGER NOT NULL, played_at INTEGER NOT NULL, kind "
        "TEXT NOT NULL)");
    EXPECT_EQ(ReplayArchive::Open(path, reason), nullptr);
    EXPECT_EQ(reason, "its replays table has a check constraint");
}

TEST(StatementDeadlineTest, AStatementPastItsDeadlineIsInterruptedAndTheNextOneRuns) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Lives in the same scope as the connection, so it still exists when the connection it is
    // attached to is closed.
    StatementDeadline deadline;
    deadline.Attach(db);
    // Counting to 20,000,000 takes far longer than 50 ms, so the statement ends with an interrupt
    // instead of a row.
    deadline.Allow(std::chrono::milliseconds(50));
    EXPECT_EQ(sqlite3_exec(db, kSlowCount, nullptr, nullptr, nullptr), SQLITE_INTERRUPT);
    deadline.Allow(std::chrono::milliseconds(1000));
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE t (x); INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

TEST(DisarmConnectionTest, AViewInTheFileCannotBeRead) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE VIEW v AS SELECT 1", nullptr, nullptr, nullptr);
    // The view is made first, as if it came with the file. Its body is a constant, so being a view
    // is enough to be refused.
    DisarmConnection(db);
    EXPECT_EQ(sqlite3_exec(db, "SELECT * FROM v", nullptr, nullptr, nullptr), SQLITE_ERROR);
    sqlite3_close(db);
}

}  // namespace
}  // namespace engine

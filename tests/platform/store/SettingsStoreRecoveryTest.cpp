/*
 * Checks what happens when the settings path holds something the store cannot use: the old file is
 * renamed to a numbered .corrupt name, byte for byte the same, and an empty working store takes
 * its place. The fixture builds damaged files from real stores, and ExpectMovedAside runs the
 * whole sequence of opening, comparing, writing and reopening. The remaining tests mark the limits
 * of that recovery: foreign tables, empty files and read-only opening must not cause a move.
 */
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/store/SettingsStore.h"
#include "tests/platform/store/StoreTestFolder.h"
#include "tests/support/StderrCapture.h"

namespace engine {
namespace {

class SettingsStoreRecoveryTest : public StoreTestFolder {
protected:
    // A real store file spanning many pages.
    std::string ValidDatabaseBytes() {
        // The inner scope closes the store before the file is read, because recent commits may
        // still be in the separate log file until then. The 400 values of 200 characters make at
        // least 80,000 bytes, which gives the callers enough pages to cut and overwrite.
        const std::string scratch = (folder / "scratch.db").string();
        {
            auto store = SettingsStore::Open(scratch);
            for (int i = 0; i < 400; ++i) {
                store->SetString("KEY_" + std::to_string(i),
                                 std::string(200, static_cast<char>('a' + i % 26)));
            }
        }
        std::string bytes = ReadBytes(scratch);
        std::filesystem::remove(scratch);
        return bytes;
    }

    // A store whose rows read fine but whose list of free pages is damaged, which only a full check sees.
    std::string DamagedFreeListBytes() {
        const std::string scratch = (folder / "scratch.db").string();
        {
            auto store = SettingsStore::Open(scratch);
            for (int i = 0; i < 400; ++i) {
                store->SetString("KEY_" + std::to_string(i), std::string(200, 'f'));
            }
            // Deleting the rows releases their pages to SQLite's free list, which is what gets
            // damaged below. The single row written afterwards keeps the table readable.
            store->DeleteAll();
            store->SetInt("HIGHSCORE", 1);
            store->Save();
        }
        std::string bytes = ReadBytes(scratch);
        std::filesystem::remove(scratch);
        // Goes through unsigned char because a plain char may be signed: byte 0x90 has to become
        // 144, not a huge number from sign extension that would spoil the shifts.
        const auto byte = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
        // The SQLite header stores the number of the first free-list page big-endian at offset 32,
        // and the page size at offset 16.
        const unsigned trunk = byte(32) << 24 | byte(33) << 16 | byte(34) << 8 | byte(35);
        const unsigned pageSize = byte(16) << 8 | byte(17);
        // Zero would mean that there is no free list, and page 1 holds the header itself.
        EXPECT_GT(trunk, 1u);
        // Pages are numbered from 1, so page 5 of a file with 4096-byte pages starts at 4 * 4096 =
        // 16384. The replacement has the same length, so the other pages stay where they are.
        bytes.replace((trunk - 1) * pageSize, pageSize, std::string(pageSize, '\x7f'));
        return bytes;
    }

    // Opens the store over whatever is at `path` and checks that the old file was moved, unchanged, to
    // `expectedAside`, and that a working empty store took its place.
    void ExpectMovedAside(const std::string& expectedAside) {
        // Has to be read before the store is opened, since opening renames the file.
        const std::string original = ReadBytes(path);
        StderrCapture capture;
        auto store = SettingsStore::Open(path);
        const std::string log = capture.Finish();
        ASSERT_NE(store, nullptr) << log;
        EXPECT_TRUE(store->List().empty());
        // The fallback -3 comes back because the key is absent; a 0 or an old score would show
        // that something was carried over.
        EXPECT_EQ(store->GetInt("HIGHSCORE", -3), -3);
        ASSERT_TRUE(std::filesystem::exists(expectedAside)) << log;
        // Compared as a truth value: a mismatch would otherwise print both files.
        EXPECT_TRUE(ReadBytes(expectedAside) == original);
        EXPECT_EQ(CountLinesWith(log, "store: " + path + " is not a readable settings database ("), 1) << log;
        EXPECT_EQ(CountLinesWith(log, "moved it to " + expectedAside + " and started with defaults"), 1)
            << log;

        // Closing and reopening shows that the replacement is a real file that keeps values, not a
        // store held in memory.
        store->SetInt("HIGHSCORE", 12);
        store.reset();
        auto reopened = SettingsStore::Open(path);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->GetInt("HIGHSCORE"), 12);
    }
};

TEST_F(SettingsStoreRecoveryTest, UnreadableFilesAreMovedAsideUnchangedAndDefaultsAreRead) {
    const std::string valid = ValidDatabaseBytes();
    // The cases cut and splice up to the end of the fifth page, byte 20480, so the sample must be
    // well beyond that.
    ASSERT_GT(valid.size(), 16u * 4096u);
    // The contents are functions so that they are built inside the loop, after the folder has been
    // recreated: the free-list case needs the folder for its scratch file. The truncated case
    // keeps three pages and 100 bytes of the fourth.
    const struct {
        const char* name;
        std::function<std::string()> bytes;
    } cases[] = {
        {"text", [] { return std::string(5000, 'z') + "this is not a database\n"; }},
        {"truncated database", [&] { return valid.substr(0, 3 * 4096 + 100); }},
        {"page overwritten",
         [&] { return valid.substr(0, 4 * 4096) + std::string(4096, '\xff') + valid.substr(5 * 4096); }},
        {"free list damaged", [&] { return DamagedFreeListBytes(); }},
        {"header damaged", [&] { return std::string(16, 'Q') + valid.substr(16); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        WriteBytes(path, c.bytes());
        ExpectMovedAside(path + ".corrupt-1");
    }
}

TEST_F(SettingsStoreRecoveryTest, SettingsOfAnotherShapeAreMovedAside) {
    // These are sound SQLite files whose settings object does not fit: other column names, an
    // extra required column, a view instead of a table, and a key that is not a primary key.
    const char* shapes[] = {
        "CREATE TABLE settings (name TEXT, amount INTEGER); INSERT INTO settings VALUES ('a', 1)",
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL, "
        "owner TEXT NOT NULL) WITHOUT ROWID",
        "CREATE TABLE real_settings (key TEXT PRIMARY KEY, kind TEXT, value); "
        "CREATE VIEW settings AS SELECT * FROM real_settings",
        "CREATE TABLE settings (key TEXT, kind TEXT NOT NULL, value NOT NULL)",
    };
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, shape, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        ExpectMovedAside(path + ".corrupt-1");
    }
}

TEST_F(SettingsStoreRecoveryTest, OtherTablesInTheSameFileAreLeftAlone) {
    {
        auto store = SettingsStore::Open(path);
        store->SetInt("HIGHSCORE", 9);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "CREATE TABLE leaderboard_scores (id INTEGER PRIMARY KEY, value INTEGER NOT NULL)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    StderrCapture capture;
    auto store = SettingsStore::Open(path);
    EXPECT_EQ(capture.Finish(), "");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("HIGHSCORE"), 9);
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
}

TEST_F(SettingsStoreRecoveryTest, ReadingAnExistingFileNeverCreatesChangesOrMovesIt) {
    std::string error;
    EXPECT_EQ(SettingsStore::OpenExisting(path, error), nullptr);
    EXPECT_NE(error.find("no settings file"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));

    const std::string garbage = std::string(5000, 'z') + "not a database";
    WriteBytes(path, garbage);
    EXPECT_EQ(SettingsStore::OpenExisting(path, error), nullptr);
    EXPECT_NE(error.find("not a readable settings database"), std::string::npos) << error;
    EXPECT_TRUE(ReadBytes(path) == garbage);
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));

    // The garbage has to go first, or Open would move it aside instead of creating a fresh store.
    std::filesystem::remove(path);
    {
        auto store = SettingsStore::Open(path);
        store->SetInt("HIGHSCORE", 4);
    }
    auto reader = SettingsStore::OpenExisting(path, error);
    ASSERT_NE(reader, nullptr) << error;
    // Read-only although the file itself could be written: it follows from the way the store was
    // opened.
    EXPECT_TRUE(reader->IsReadOnly());
    EXPECT_EQ(reader->GetInt("HIGHSCORE"), 4);
}

TEST_F(SettingsStoreRecoveryTest, TheFirstFreeNumberIsUsedAndCompanionFilesMoveAlong) {
    // Number 1 is taken by a file and number 2 by a leftover log alone. Using 2 would overwrite
    // that log or pair it with the wrong database, so 3 is the first free number.
    WriteBytes(path + ".corrupt-1", "an earlier bad file");
    WriteBytes(path + ".corrupt-2-wal", "an earlier bad log");
    WriteBytes(path, "garbage, not a database, long enough to be read as a header..........................");
    // A log left behind would sit next to the new database under the name SQLite expects, so it
    // has to move with its file.
    WriteBytes(path + "-wal", "stale log");
    ExpectMovedAside(path + ".corrupt-3");
    EXPECT_EQ(ReadBytes(path + ".corrupt-3-wal"), "stale log");
    EXPECT_EQ(ReadBytes(path + ".corrupt-1"), "an earlier bad file");
    EXPECT_EQ(ReadBytes(path + ".corrupt-2-wal"), "an earlier bad log");
}

TEST_F(SettingsStoreRecoveryTest, EmptyOrMissingFilesOpenAsFreshStoresWithoutMovingAnything) {
    // SQLite treats a file of zero bytes as an empty database, so there is nothing to rescue.
    WriteBytes(path, "");
    StderrCapture capture;
    auto store = SettingsStore::Open(path);
    ASSERT_NE(store, nullptr);
    store.reset();
    // Neither a nor b exists yet, so opening has to create both folders.
    auto nested = SettingsStore::Open((folder / "a" / "b" / "settings.db").string());
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(capture.Finish(), "");
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
}

}  // namespace
}  // namespace engine

/*
 * Checks that a store gives back what was written to it, in memory and on disk, after closing,
 * deleting, a killed process and several processes opening it at once. The tests on disk write
 * through one store, let it go and open path again, because a value read from the first store
 * proves nothing about the file. WriteSample and ExpectSample belong together: an entry changed in
 * one needs its row in the other. Some tests also look at the files themselves, such as the size
 * of the write-ahead log.
 */
#include <climits>
#include <filesystem>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/store/SettingsStore.h"
#include "tests/platform/store/StoreTestFolder.h"

namespace engine {
namespace {

using SettingsStoreTest = StoreTestFolder;

// The length is given because the seventh byte is zero, where a plain C string would end. The 34
// counts that byte and the two bytes of the accented letter.
const std::string kOddString = std::string("caf\xc3\xa9 \0 '; DROP TABLE settings; --", 34);

// Writes a mix of entries, the same for every store under test.
void WriteSample(SettingsStore& store) {
    // Set twice, so the second value has to replace the first.
    store.SetInt("HIGHSCORE", 41);
    store.SetInt("HIGHSCORE", 42);
    store.SetInt("QUILLO_COINS", -7);
    store.SetInt("MAX", INT_MAX);
    store.SetInt("MIN", INT_MIN);
    store.SetString("QUILLO_NEXT_DAILY_REWARD_TIME", "-8592549220854775808");
    store.SetString("x'); DELETE FROM settings; --", kOddString);
    store.SetString("EMPTY", "");
    // One key changes its kind: afterwards it reads as the int 3, and as a string it gives the
    // default.
    store.SetString("SWITCHED", "was a string");
    store.SetInt("SWITCHED", 3);
}

// Reads every key as both kinds, where the wrong kind gives the default: HIGHSCORE is 42 as an int
// and "d" as a string. EMPTY gives "" and not "d", since an empty string is a value like others,
// and highscore is absent because keys are case-sensitive.
void ExpectSample(const SettingsStore& store) {
    const struct {
        const char* key;
        int intDefault;
        int expectedInt;
        std::string expectedString;  // read with the default "d"
        bool present;
    } cases[] = {
        {"HIGHSCORE", -1, 42, "d", true},
        {"QUILLO_COINS", -1, -7, "d", true},
        {"MAX", -1, INT_MAX, "d", true},
        {"MIN", -1, INT_MIN, "d", true},
        {"QUILLO_NEXT_DAILY_REWARD_TIME", -1, -1, "-8592549220854775808", true},
        {"x'); DELETE FROM settings; --", -1, -1, kOddString, true},
        {"EMPTY", -1, -1, "", true},
        {"SWITCHED", -1, 3, "d", true},
        {"ABSENT", -1, -1, "d", false},
        {"highscore", 9, 9, "d", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, c.intDefault), c.expectedInt);
        EXPECT_EQ(store.GetString(c.key, "d"), c.expectedString);
        EXPECT_EQ(store.HasKey(c.key), c.present);
    }
    EXPECT_EQ(store.GetInt("ABSENT"), 0);
    EXPECT_EQ(store.GetString("ABSENT"), "");
}

TEST_F(SettingsStoreTest, TypedReadsGiveTheValueOrTheDefaultInMemoryAndOnDisk) {
    // Both stores go through the same sample, so a difference between memory and disk shows up
    // here.
    std::unique_ptr<SettingsStore> stores[] = {SettingsStore::OpenInMemory(), SettingsStore::Open(path)};
    for (auto& store : stores) {
        ASSERT_NE(store, nullptr);
        WriteSample(*store);
        ExpectSample(*store);
    }
}

TEST_F(SettingsStoreTest, KnowsTheFileBehindIt) {
    EXPECT_EQ(SettingsStore::Open(path)->Path(), path);
    EXPECT_EQ(SettingsStore::OpenInMemory()->Path(), "");
}

TEST_F(SettingsStoreTest, EntriesSurviveClosingAndReopening) {
    {
        auto store = SettingsStore::Open(path);
        ASSERT_NE(store, nullptr);
        WriteSample(*store);
        // Set and deleted before closing, so a delete that missed the disk would bring GONE back
        // on reopening.
        store->SetInt("GONE", 1);
        store->DeleteKey("GONE");
    }
    auto reopened = SettingsStore::Open(path);
    ASSERT_NE(reopened, nullptr);
    ExpectSample(*reopened);
    EXPECT_FALSE(reopened->HasKey("GONE"));
}

TEST_F(SettingsStoreTest, DeletesRemoveEntriesInMemoryAndOnDisk) {
    {
        auto store = SettingsStore::Open(path);
        store->SetInt("A", 1);
        store->SetString("B", "b");
        store->DeleteKey("A");
        // Deleting an unknown key must leave the other entries alone.
        store->DeleteKey("NEVER_SET");
        EXPECT_FALSE(store->HasKey("A"));
        EXPECT_EQ(store->GetInt("A", 5), 5);
        EXPECT_TRUE(store->HasKey("B"));
    }
    {
        auto store = SettingsStore::Open(path);
        EXPECT_FALSE(store->HasKey("A"));
        EXPECT_EQ(store->GetString("B"), "b");
        store->DeleteAll();
        EXPECT_TRUE(store->List().empty());
        // Written after DeleteAll, so the single entry found on reopening shows that both reached
        // the disk, and in this order.
        store->SetInt("AFTER", 2);
    }
    auto store = SettingsStore::Open(path);
    ASSERT_EQ(store->List().size(), 1u);
    EXPECT_EQ(store->GetInt("AFTER"), 2);
}

TEST_F(SettingsStoreTest, ListIsSortedByKeyAndShowsKinds) {
    auto store = SettingsStore::Open(path);
    store->SetString("b", "two");
    store->SetInt("c", 3);
    store->SetInt("A", 0);
    store->SetString("a", "one");
    const auto list = store->List();
    ASSERT_EQ(list.size(), 4u);
    // The order is by byte value, so "A" (65) comes before "a" (97), and not the order of the
    // writes.
    const char* keys[] = {"A", "a", "b", "c"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].key, keys[i]);
    }
    EXPECT_TRUE(list[0].isInt);
    EXPECT_FALSE(list[1].isInt);
    EXPECT_EQ(list[1].stringValue, "one");
    EXPECT_EQ(list[3].intValue, 3);
}

TEST_F(SettingsStoreTest, AnIntegerBeyondTheIntRangeReadsAsTheDefault) {
    {
        auto store = SettingsStore::Open(path);
        store->SetInt("BIG", 1);
    }
    // An int ends at 2147483647, so the larger number is put into the file with SQL, after the
    // store has closed it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE settings SET value = 5000000000 WHERE key = 'BIG'", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto store = SettingsStore::Open(path);
    EXPECT_EQ(store->GetInt("BIG", -1), -1);
    ASSERT_EQ(store->List().size(), 1u);
    // List shows the stored number whole. GetInt gives the default instead of a cut-off value,
    // which would be 5000000000 - 4294967296 = 705032704.
    EXPECT_EQ(store->List()[0].intValue, 5'000'000'000LL);
}

TEST_F(SettingsStoreTest, AWriteThatReturnedSurvivesTheProcessBeingKilledWithoutSave) {
    // The block runs in a child process. SIGKILL lets no destructor or exit handler run, so
    // whatever is read back below was handed to the system before each call returned.
    EXPECT_EXIT(
        {
            auto store = SettingsStore::Open(path);
            store->SetInt("HIGHSCORE", 42);
            store->SetString("QUILLO_INSTALL_TIMESTAMP", "-8592549220854775808");
            store->SetInt("QUILLO_COINS", 5);
            store->DeleteKey("QUILLO_COINS");
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // Byte 18 of the header is 2 for a write-ahead-log database.
    EXPECT_EQ(ReadBytes(path).substr(18, 1), "\x02");
    auto store = SettingsStore::Open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("HIGHSCORE"), 42);
    EXPECT_EQ(store->GetString("QUILLO_INSTALL_TIMESTAMP"), "-8592549220854775808");
    EXPECT_FALSE(store->HasKey("QUILLO_COINS"));
}

TEST_F(SettingsStoreTest, SaveLeavesEverythingInTheMainFile) {
    auto store = SettingsStore::Open(path);
    store->SetInt("HIGHSCORE", 7);
    // Without this the 7 could still be in the log, which the copy below leaves out.
    store->Save();
    // After a full checkpoint a copy of the main file alone holds the data.
    const std::string copy = (folder / "copy.db").string();
    WriteBytes(copy, ReadBytes(path));
    auto fromCopy = SettingsStore::Open(copy);
    ASSERT_NE(fromCopy, nullptr);
    EXPECT_EQ(fromCopy->GetInt("HIGHSCORE"), 7);
}

TEST_F(SettingsStoreTest, ProcessesCreatingTheStoreAtOnceAllGetIt) {
    constexpr int kProcesses = 8;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The folder goes too, so the children also race to create it.
        std::filesystem::remove_all(folder);
        int gate[2];
        // The pipe is a starting gate that nothing is written to. A read returns 0 once every
        // write end is closed, so each child closes its inherited copy and the parent closes its
        // own after the last fork.
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kProcesses; ++i) {
            const pid_t child = fork();
            // The child leaves through _exit alone, so it never returns into the test runner or
            // runs its exit handlers. Code 1 means no store and code 2 a failed save.
            if (child == 0) {
                ::close(gate[1]);
                // A write may wait for another child's lock; only the outcome at the end counts here.
                std::freopen("/dev/null", "w", stderr);
                char go = 0;
                // Everyone starts when the gate closes, so the first opens overlap.
                while (::read(gate[0], &go, 1) > 0) {
                }
                auto store = SettingsStore::Open(path);
                if (store == nullptr) {
                    ::_exit(1);
                }
                store->SetInt("CHILD_" + std::to_string(i), i);
                ::_exit(store->SaveBeforeExit(2000) ? 0 : 2);
            }
            children.push_back(child);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        auto store = SettingsStore::Open(path);
        ASSERT_NE(store, nullptr);
        // CHILD_0 to CHILD_7 must all be there: had one process replaced another's new file, keys
        // would be missing.
        EXPECT_EQ(store->List().size(), static_cast<std::size_t>(kProcesses));
        EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
    }
}

TEST_F(SettingsStoreTest, TheLogStaysSmallHoweverManyWritesCome) {
    auto store = SettingsStore::Open(path);
    // Two writes a turn make 2000 commits. The 160 KiB allowed below are just 40 pages of 4096
    // bytes, so the log has to be copied back many times on the way.
    for (int i = 0; i < 1000; ++i) {
        store->SetInt("HIGHSCORE", i);
        store->SetString("NAME", std::to_string(i));
    }
    // Whether or not the store's thread kept up, the writer itself bounds the log.
    EXPECT_LT(std::filesystem::file_size(path + "-wal"), 160u * 1024u);
    store->Save();
    // SQLite restarts a copied-back log at its beginning but does not shorten the file by itself,
    // so a small file after this write shows that it was cut as well.
    store->SetInt("HIGHSCORE", 1);
    EXPECT_LE(std::filesystem::file_size(path + "-wal"), 32u * 1024u);
    store.reset();
    auto reopened = SettingsStore::Open(path);
    EXPECT_EQ(reopened->GetInt("HIGHSCORE"), 1);
    EXPECT_EQ(reopened->GetString("NAME"), "999");
}

}  // namespace
}  // namespace engine

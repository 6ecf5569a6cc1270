/*
 * Checks that settings survive in memory when they cannot be written, that the player's log gets
 * one line about it rather than one per write, and that pending changes reach the disk once it
 * accepts writes again. DiskFull makes writes fail for as long as the object is in scope. The
 * permission tests use child processes, which can give up root and have their exit code and error
 * output checked as a whole.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/store/SettingsStore.h"
#include "tests/platform/store/StoreTestFolder.h"
#include "tests/platform/system/DiskFull.h"
#include "tests/support/StderrCapture.h"

namespace engine {
namespace {

using SettingsStoreWriteFailureTest = StoreTestFolder;

TEST_F(SettingsStoreWriteFailureTest, FailedWritesStayInMemoryAreLoggedOnceAndReachTheDiskLater) {
    auto store = SettingsStore::Open(path);
    ASSERT_NE(store, nullptr);
    store->SetInt("HIGHSCORE", 1);
    std::string log;
    {
        DiskFull full;
        StderrCapture capture;
        store->SetInt("HIGHSCORE", 2);
        store->SetString("NAME", "kept");
        // Deleting a key that was never set must not add a log line either.
        store->DeleteKey("NEVER");
        store->Save();
        log = capture.Finish();
    }
    EXPECT_EQ(store->GetInt("HIGHSCORE"), 2);
    EXPECT_EQ(store->GetString("NAME"), "kept");
    EXPECT_EQ(CountLinesWith(log, "store: could not write HIGHSCORE: "), 1) << log;
    // Counts lines from the store about anything, so together with the check above it proves that
    // HIGHSCORE's line is the sole one.
    EXPECT_EQ(CountLinesWith(log, "store:"), 1) << log;

    StderrCapture afterwards;
    // This new write and the Save have to bring the earlier HIGHSCORE and NAME along, without
    // logging.
    store->SetInt("COINS", 3);
    store->Save();
    EXPECT_EQ(afterwards.Finish(), "");
    store.reset();

    auto reopened = SettingsStore::Open(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("HIGHSCORE"), 2);
    EXPECT_EQ(reopened->GetString("NAME"), "kept");
    EXPECT_EQ(reopened->GetInt("COINS"), 3);
}

TEST_F(SettingsStoreWriteFailureTest, ADeleteAllThatFailsIsRetriedBeforeLaterWrites) {
    auto store = SettingsStore::Open(path);
    store->SetInt("A", 1);
    store->SetInt("B", 2);
    {
        DiskFull full;
        StderrCapture quiet;
        store->DeleteAll();
        store->SetInt("C", 3);
    }
    store->Save();
    store.reset();
    auto reopened = SettingsStore::Open(path);
    // One row means the delete was replayed before C was written. The other order would leave no
    // rows, and a forgotten delete would leave three.
    ASSERT_EQ(reopened->List().size(), 1u);
    EXPECT_EQ(reopened->GetInt("C"), 3);
}

// Runs as an unprivileged user so that file permissions apply even when the tests run as root.
void DropPrivileges() {
    // The group goes first, because a process that has given up root may no longer change it. This
    // cannot be undone, so it is called only in the child processes of the exit tests.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        std::exit(3);
    }
}

TEST_F(SettingsStoreWriteFailureTest, AReadOnlyFileIsReadAndWritesAreKeptInMemoryWithOneLogLine) {
    {
        auto store = SettingsStore::Open(path);
        store->SetInt("HIGHSCORE", 5);
    }
    // The file alone is locked; the folder stays open to the unprivileged user, so the file's mode
    // is what stops the writes.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    // The exit code tells the failures apart: 1 for a wrong first read, 2 for values not kept, 3
    // for privileges not dropped. The store is reset by hand because std::exit does not destroy
    // local objects. The pattern spans the whole error output, so a second line would fail it.
    EXPECT_EXIT(
        {
            DropPrivileges();
            auto store = SettingsStore::Open(path);
            if (store == nullptr || store->GetInt("HIGHSCORE") != 5) {
                std::exit(1);
            }
            store->SetInt("HIGHSCORE", 9);
            store->SetInt("QUILLO_COINS", 4);
            const bool kept = store->GetInt("HIGHSCORE") == 9 && store->GetInt("QUILLO_COINS") == 4 &&
                              store->IsReadOnly() && !store->Save();
            store.reset();
            std::exit(kept ? 0 : 2);
        },
        ::testing::ExitedWithCode(0),
        "^store: [^\n]*settings.db cannot be written [^\n]*progress will not be saved\n$");
    auto store = SettingsStore::Open(path);
    EXPECT_EQ(store->GetInt("HIGHSCORE"), 5);
}

TEST_F(SettingsStoreWriteFailureTest, AFolderThatCannotHoldTheFileGivesNoStoreAndOneLogLine) {
    // Read and execute stay allowed for others, so the child can enter the folder and fails at
    // creating the file.
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                    std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    EXPECT_EXIT(
        {
            DropPrivileges();
            std::exit(SettingsStore::Open(path) == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^store: could not create .*settings\\.db: [^\n]*\n$");
}

}  // namespace
}  // namespace engine

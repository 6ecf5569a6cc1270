/*
 * Checks that the commit listener is called once for a write that reaches the file, and not for
 * one that is refused or held in memory. The listener is a plain function, so it counts into a
 * variable of this file that the fixture resets before installing it.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/store/SettingsStore.h"
#include "platform/store/StoreCommits.h"
#include "tests/platform/store/StoreTestFolder.h"
#include "tests/platform/system/DiskFull.h"
#include "tests/support/StderrCapture.h"

namespace engine {
namespace {

int commits = 0;
void CountCommit() {
    ++commits;
}

class StoreCommitsTest : public StoreTestFolder {
protected:
    void SetUp() override {
        StoreTestFolder::SetUp();
        store = SettingsStore::Open(path);
        ASSERT_NE(store, nullptr);
        // Written before the listener is installed, so it is not counted; it gives the DeleteKey
        // case a row to remove.
        store->SetInt("SEEN", 1);
        commits = 0;
        StoreCommits::Listen(&CountCommit);
    }
    void TearDown() override {
        // Removed before the store closes, so closing cannot reach the counter.
        StoreCommits::Listen(nullptr);
        store.reset();
        StoreTestFolder::TearDown();
    }

    std::unique_ptr<SettingsStore> store;
};

TEST_F(StoreCommitsTest, EveryKindOfWriteIsAnnouncedOnceItIsCommitted) {
    const struct {
        const char* what;
        std::function<void(SettingsStore&)> write;
    } cases[] = {
        {"SetInt", [](SettingsStore& s) { s.SetInt("HIGHSCORE", 7); }},
        {"SetString", [](SettingsStore& s) { s.SetString("NAME", "fox"); }},
        {"DeleteKey", [](SettingsStore& s) { s.DeleteKey("SEEN"); }},
        {"DeleteAll", [](SettingsStore& s) { s.DeleteAll(); }},
    };
    // The cases share one store, so DeleteAll finds HIGHSCORE and NAME and still counts as one
    // commit.
    for (const auto& c : cases) {
        commits = 0;
        c.write(*store);
        EXPECT_EQ(commits, 1) << c.what;
    }
}

TEST_F(StoreCommitsTest, AWriteTheDiskRefusesIsAnnouncedOnlyWhenItIsWrittenLater) {
    {
        DiskFull full;
        StderrCapture quiet;
        store->SetInt("HIGHSCORE", 9);
        // A retry that fails again must stay silent too.
        store->RetryPending();
    }
    EXPECT_EQ(commits, 0);
    store->RetryPending();
    EXPECT_EQ(commits, 1);
    std::string error;
    // Reads through a second store while the first is open, which proves that the announced value
    // is in the file.
    EXPECT_EQ(SettingsStore::OpenExisting(path, error)->GetInt("HIGHSCORE"), 9) << error;
}

TEST_F(StoreCommitsTest, AStoreInMemoryAnnouncesNothing) {
    auto memory = SettingsStore::OpenInMemory();
    memory->SetInt("HIGHSCORE", 3);
    memory->DeleteAll();
    EXPECT_EQ(commits, 0);
}

}  // namespace
}  // namespace engine

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/StaticState.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Threads.h"
#include "tests/platform/store/StoreTestFolder.h"
#include "tests/platform/system/ThreadCount.h"

namespace engine {
namespace {

class SettingsStoreNoThreadsTest : public StoreTestFolder {
protected:
    void SetUp() override {
        StoreTestFolder::SetUp();
        StaticState::ResetAll();
        ForceNoThreads(true);
    }
    void TearDown() override {
        StaticState::ResetAll();
        StoreTestFolder::TearDown();
    }
};

TEST_F(SettingsStoreNoThreadsTest, WritesCopyTheLogBackInlineAndStartNoThread) {
    const int threadsBefore = testing::ThreadsOfThisProcess();
    auto store = SettingsStore::Open(path);
    ASSERT_NE(store, nullptr);
    std::uintmax_t largestLog = 0;
    for (int i = 0; i < 100; ++i) {
        store->SetInt("HIGHSCORE", i);
        largestLog = std::max(largestLog, std::filesystem::file_size(path + "-wal"));
    }
    EXPECT_EQ(testing::ThreadsOfThisProcess(), threadsBefore);
    // The log is copied back every few commits, as the thread would, not only when it is long.
    EXPECT_LT(largestLog, 40u * 1024u);
    // What a power cut leaves: the file and its log as they are, read by a new process.
    const std::string copy = (folder / "copy.db").string();
    std::filesystem::copy_file(path, copy);
    std::filesystem::copy_file(path + "-wal", copy + "-wal");
    auto reread = SettingsStore::Open(copy);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->GetInt("HIGHSCORE"), 99);
}

}  // namespace
}  // namespace engine

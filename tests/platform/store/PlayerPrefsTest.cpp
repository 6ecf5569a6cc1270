/*
 * Checks that the static PlayerPrefs calls reach the store last given to Use, or a store of their
 * own when there is none.
 */
#include <gtest/gtest.h>

#include "platform/store/PlayerPrefs.h"

namespace engine {
namespace {

TEST(PlayerPrefsTest, UsesTheGivenStoreAndFallsBackToItsOwnInMemoryStore) {
    PlayerPrefs::SetInt("HIGHSCORE", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("HIGHSCORE"), 3);

    auto store = SettingsStore::OpenInMemory();
    PlayerPrefs::Use(store.get());
    EXPECT_EQ(&PlayerPrefs::Current(), store.get());
    EXPECT_FALSE(PlayerPrefs::HasKey("HIGHSCORE"));
    PlayerPrefs::SetInt("QUILLO_COINS", 20);
    PlayerPrefs::SetString("QUILLO_NEXT_DAILY_REWARD_TIME", "-1");
    PlayerPrefs::Save();
    EXPECT_EQ(store->GetInt("QUILLO_COINS"), 20);
    EXPECT_EQ(PlayerPrefs::GetString("QUILLO_NEXT_DAILY_REWARD_TIME"), "-1");
    PlayerPrefs::DeleteKey("QUILLO_COINS");
    EXPECT_FALSE(store->HasKey("QUILLO_COINS"));
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(store->List().empty());

    // Cleared while store is still alive, since Use was handed a raw pointer. The 3 from the start
    // is still there, so DeleteAll emptied the given store alone.
    PlayerPrefs::Use(nullptr);
    EXPECT_NE(&PlayerPrefs::Current(), store.get());
    EXPECT_EQ(PlayerPrefs::GetInt("HIGHSCORE"), 3);
}

}  // namespace
}  // namespace engine

/*
 * Switches Settings, a static front, between stores and checks which one its calls reach. Use
 * takes a raw pointer and the test keeps ownership, so Use(nullptr) has to come before the store
 * goes out of scope.
 */
#include <gtest/gtest.h>

#include "platform/store/Settings.h"

namespace engine {
namespace {

TEST(SettingsTest, UsesTheGivenStoreAndFallsBackToItsOwnInMemoryStore) {
    Settings::SetInt("HIGHSCORE", 3);
    EXPECT_EQ(Settings::GetInt("HIGHSCORE"), 3);

    auto store = SettingsStore::OpenInMemory();
    Settings::Use(store.get());
    EXPECT_EQ(&Settings::Current(), store.get());
    // The 3 written earlier stays in the fallback store.
    EXPECT_FALSE(Settings::HasKey("HIGHSCORE"));
    Settings::SetInt("QUILLO_COINS", 20);
    Settings::SetString("QUILLO_NEXT_DAILY_REWARD_TIME", "-1");
    Settings::Save();
    EXPECT_EQ(store->GetInt("QUILLO_COINS"), 20);
    EXPECT_EQ(Settings::GetString("QUILLO_NEXT_DAILY_REWARD_TIME"), "-1");
    Settings::DeleteKey("QUILLO_COINS");
    EXPECT_FALSE(store->HasKey("QUILLO_COINS"));
    Settings::DeleteAll();
    EXPECT_TRUE(store->List().empty());

    Settings::Use(nullptr);
    EXPECT_NE(&Settings::Current(), store.get());
    // The DeleteAll above emptied just the store in use.
    EXPECT_EQ(Settings::GetInt("HIGHSCORE"), 3);
}

}  // namespace
}  // namespace engine

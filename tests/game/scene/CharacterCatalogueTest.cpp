#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/scene/SceneAssets.h"
#include "tests/support/GameFixture.h"

namespace {

class CharacterCatalogueTest : public GameFixture {};

// The shipped catalogue, read by the game's own loader: every model listed once, in price order,
// only the first character free, and the loaded characters are the catalogue's.
TEST_F(CharacterCatalogueTest, ListsEveryShippedModelOnceInPriceOrderWithOnlyTheFirstFree) {
    const std::vector<CatalogueEntry> entries = ReadCharacterCatalogue(BLOCKHOP_TEST_ASSETS);
    ASSERT_GE(entries.size(), 8u);
    std::set<std::string> files;
    std::set<std::string> names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CatalogueEntry& entry = entries[i];
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.isFree, i == 0) << "only the first character is free";
        EXPECT_EQ(entry.isFree, entry.price == 0);
        if (i > 0) {
            EXPECT_GT(entry.price, entries[i - 1].price);
        }
        EXPECT_TRUE(names.insert(entry.name).second) << "duplicate name";
        EXPECT_TRUE(files.insert(entry.file).second) << "duplicate file";
    }
    const std::filesystem::path folder = std::filesystem::path(BLOCKHOP_TEST_ASSETS) / "characters";
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() == ".vox") {
            EXPECT_EQ(files.count(file.path().filename().string()), 1u)
                << file.path() << " is not in the catalogue";
        }
    }

    const auto& characters = Assets()->characters;
    ASSERT_EQ(characters.size(), entries.size()) << "a listed model did not load";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(characters[i].name, entries[i].name);
        EXPECT_EQ(characters[i].price, entries[i].price);
        EXPECT_EQ(characters[i].isFree, entries[i].isFree);
        EXPECT_TRUE(characters[i].mesh && !characters[i].mesh->Empty()) << entries[i].name;
    }
}

}  // namespace

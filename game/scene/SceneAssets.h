#pragma once

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "game/scene/GameScene.h"

/// One line of the character catalogue ("characters/catalogue.txt"): the model's file in the same
/// folder, the character's name, price and whether it is free.
struct CatalogueEntry {
    std::string file;
    std::string name;
    int price = 0;
    bool isFree = false;
};

/// The catalogue's entries in their order; a line that is not `<file> <name> <price> <free 0|1>` with
/// a plain file name is logged ("characters: ...") and left out, a missing catalogue gives none.
std::vector<CatalogueEntry> ReadCharacterCatalogue(const std::string& assetsFolder);

/// The folder the game reads its data files from when none is given: `../share/blockhop/assets` from the
/// executable's folder when that exists (an installed tree), else `assets` beside the executable.
std::string DefaultAssetsFolder();

/// Loads the character catalogue and models from `assetsFolder`, synthesises the sounds and
/// registers the UI fonts "display" and "icons" from its "fonts" folder. A missing or broken file
/// is logged ("characters: ...") and left out; with no usable character at all, one plain figure
/// stands in so the game still plays.
std::shared_ptr<const GameSceneAssets> LoadGameSceneAssets(const std::string& assetsFolder);

/// LoadGameSceneAssets on a worker thread, so the store and the window can open meanwhile.
std::future<std::shared_ptr<const GameSceneAssets>> LoadGameSceneAssetsInBackground(std::string assetsFolder);

#pragma once

#include <cstddef>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "game/scene/GameScene.h"
#include "game/sounds/GameSounds.h"

/// One line of the character catalogue ("characters/catalogue.txt"): the model's file in the same
/// folder, the character's name, price and whether it is free.
struct CatalogueEntry {
    std::string file;
    std::string name;
    int price = 0;
    bool isFree = false;
};

/// The most characters a catalogue may list, and its largest accepted size.
constexpr std::size_t kMaxCatalogueEntries = 64;
constexpr std::size_t kMaxCatalogueBytes = 64 * 1024;
/// The highest accepted price.
constexpr int kMaxCharacterPrice = 1000000;

/// The catalogue's entries in their order. A line is `<file> <name> <price> <free>`: a plain file name,
/// a price from 0 to kMaxCharacterPrice written as a plain decimal, free 0 or 1, nothing after; a file
/// or name already listed is a duplicate. Any other line is logged ("characters: <path>:<line>: ...") and
/// left out, as are lines past kMaxCatalogueEntries; a catalogue that is missing, not a regular file or
/// larger than kMaxCatalogueBytes gives none.
std::vector<CatalogueEntry> ReadCharacterCatalogue(const std::string& assetsFolder);

/// The folder the game reads its data files from when none is given: `../share/blockhop/assets` from the
/// executable's folder when that exists (an installed tree), else `assets` beside the executable.
std::string DefaultAssetsFolder();

/// Loads the character catalogue and models from `assetsFolder`, synthesises the sounds and
/// registers the UI fonts "display" and "icons" from its "fonts" folder. A missing or broken file
/// is logged ("characters: ...") and left out; with no usable character at all, one plain figure
/// stands in so the game still plays.
std::shared_ptr<const GameSceneAssets> LoadGameSceneAssets(const std::string& assetsFolder);

/// LoadGameSceneAssets in two parts on worker threads, so that the store, the window and the scene can
/// be made meanwhile: the characters and fonts (`models`, its sound clips empty) and the sounds, which
/// take longer (AddGameSounds puts them in). Without threads (`engine::HasThreads()`) each part is made
/// on the calling thread, inside its future's first wait.
struct GameSceneAssetsLoad {
    std::future<std::shared_ptr<GameSceneAssets>> models;
    std::future<GameSoundClips> sounds;
};
GameSceneAssetsLoad LoadGameSceneAssetsInBackground(std::string assetsFolder);

/// Puts `sounds` into `assets`.
void AddGameSounds(GameSceneAssets& assets, const GameSoundClips& sounds);

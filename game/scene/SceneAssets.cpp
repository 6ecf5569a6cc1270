#include "game/scene/SceneAssets.h"

#include <cstdio>
#include <sstream>

#include "game/scene/GameSounds.h"
#include "game/scene/SceneLayout.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/VoxelMesher.h"
#include "platform/render/VoxelModel.h"
#include "platform/system/FileSystem.h"
#include "platform/ui/Fonts.h"

namespace {

// Voxel edge in world units: a 10-voxel figure is 0.9 wide on a 1.6 block.
constexpr float kVoxelSize = 0.09f;

std::vector<CharacterModel> LoadCharacters(const std::string& folder) {
    std::vector<CharacterModel> characters;
    for (const CatalogueEntry& entry : ReadCharacterCatalogue(folder)) {
        CharacterModel model;
        model.name = entry.name;
        model.price = entry.price;
        model.isFree = entry.isFree;
        engine::VoxelModel voxels;
        std::string error;
        if (!engine::VoxelModel::Load(folder + "/characters/" + entry.file, voxels, error)) {
            std::fprintf(stderr, "characters: %s\n", error.c_str());
            continue;
        }
        model.mesh = std::make_shared<const engine::MeshData>(engine::MeshVoxels(voxels, kVoxelSize));
        characters.push_back(std::move(model));
    }
    return characters;
}

}  // namespace

std::vector<CatalogueEntry> ReadCharacterCatalogue(const std::string& folder) {
    std::vector<CatalogueEntry> entries;
    const std::string catalogue = folder + "/characters/catalogue.txt";
    std::string text;
    if (!engine::FileSystem::ReadFile(catalogue, text)) {
        std::fprintf(stderr, "characters: cannot read %s\n", catalogue.c_str());
        return entries;
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        CatalogueEntry entry;
        int free = 0;
        if (!(fields >> entry.file >> entry.name >> entry.price >> free) ||
            entry.file.find('/') != std::string::npos || entry.file.find("..") != std::string::npos) {
            std::fprintf(stderr, "characters: %s:%d: expected '<file> <name> <price> <free 0|1>'\n",
                         catalogue.c_str(), number);
            continue;
        }
        entry.isFree = free != 0;
        entries.push_back(std::move(entry));
    }
    return entries;
}

namespace {

CharacterModel StandInCharacter() {
    CharacterModel model;
    model.name = "Block";
    model.isFree = true;
    engine::MeshData box = engine::MakeBox();
    for (auto& p : box.positions) {
        p = p * glm::vec3(0.6f, 0.8f, 0.6f) + glm::vec3(0.0f, 0.4f, 0.0f);
    }
    model.mesh = std::make_shared<const engine::MeshData>(std::move(box));
    return model;
}

}  // namespace

std::string DefaultAssetsFolder() {
    const std::string beside = engine::FileSystem::ExecutableFolder();
    // An installed tree keeps the data under share/; a build tree copies it beside the executable.
    const std::string installed = beside + "/../share/blockhop/assets";
    return engine::FileSystem::IsDirectory(installed) ? installed : beside + "/assets";
}

std::shared_ptr<const GameSceneAssets> LoadGameSceneAssets(const std::string& assetsFolder) {
    auto assets = std::make_shared<GameSceneAssets>();
    // Copied from the font packages by the build; a missing file is logged and its labels stay blank.
    engine::Fonts::Load(screen::fonts::kDisplay, assetsFolder + "/" + screen::fonts::kDisplayFile);
    engine::Fonts::Load(screen::fonts::kIcons, assetsFolder + "/" + screen::fonts::kIconsFile);
    assets->characters = LoadCharacters(assetsFolder);
    if (assets->characters.empty()) {
        std::fprintf(stderr, "characters: no character could be loaded; playing as a plain block\n");
        assets->characters.push_back(StandInCharacter());
    }
    const GameSoundClips sounds = SynthesizeGameSounds();
    assets->background = sounds.background;
    assets->button = sounds.button;
    assets->coin = sounds.coin;
    assets->jump = sounds.jump;
    assets->gameOver = sounds.gameOver;
    assets->tick = sounds.tick;
    assets->rewarded = sounds.rewarded;
    assets->unlock = sounds.unlock;
    assets->addBaseScore = sounds.addBaseScore;
    assets->addBonusScore = sounds.addBonusScore;
    return assets;
}

std::future<std::shared_ptr<const GameSceneAssets>> LoadGameSceneAssetsInBackground(
    std::string assetsFolder) {
    return std::async(std::launch::async,
                      [folder = std::move(assetsFolder)] { return LoadGameSceneAssets(folder); });
}

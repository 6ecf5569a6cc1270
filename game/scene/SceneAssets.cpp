#include "game/scene/SceneAssets.h"

#include <cstdio>
#include <sstream>

#include "game/frontend/SceneLayout.h"
#include "game/sounds/GameSounds.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/VoxelMesher.h"
#include "platform/render/VoxelModel.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Threads.h"
#include "platform/ui/Font.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/GlyphPrefill.h"

namespace {

// A whole number as it prints, from 0 to `max`.
bool ParsePlainNumber(const std::string& text, int max, int& out) {
    if (text.empty() || text.size() > 9 || (text[0] == '0' && text.size() > 1) ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    out = std::stoi(text);
    return out <= max;
}

// Empty when `line` is a good entry (then in `entry`), else why not.
std::string ParseCatalogueLine(const std::string& line, const std::vector<CatalogueEntry>& earlier,
                               CatalogueEntry& entry) {
    std::istringstream fields(line);
    std::string price;
    std::string free;
    std::string extra;
    if (!(fields >> entry.file >> entry.name >> price >> free) || (fields >> extra)) {
        return "expected '<file> <name> <price> <free 0|1>'";
    }
    if (entry.file.find('/') != std::string::npos || entry.file.find("..") != std::string::npos) {
        return "the file '" + entry.file + "' must be a plain name in the same folder";
    }
    if (!ParsePlainNumber(price, kMaxCharacterPrice, entry.price)) {
        return "the price '" + price + "' must be a whole number from 0 to " +
               std::to_string(kMaxCharacterPrice);
    }
    if (free != "0" && free != "1") {
        return "the free flag '" + free + "' must be 0 or 1";
    }
    entry.isFree = free == "1";
    for (const CatalogueEntry& other : earlier) {
        if (other.file == entry.file || other.name == entry.name) {
            return "'" + (other.name == entry.name ? entry.name : entry.file) + "' is listed already";
        }
    }
    return "";
}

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
        if (const int faces = engine::VoxelSurfaceFaces(voxels); faces > engine::kMaxVoxelFaces) {
            std::fprintf(
                stderr,
                "characters: %s/characters/%s: its surface needs %d faces, more than the limit of %d\n",
                folder.c_str(), entry.file.c_str(), faces, engine::kMaxVoxelFaces);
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
    if (!engine::FileSystem::ReadRegularFile(catalogue, kMaxCatalogueBytes, text)) {
        std::fprintf(stderr, "characters: %s\n", engine::FileSystem::LastError().c_str());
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
        CatalogueEntry entry;
        const std::string why = ParseCatalogueLine(line, entries, entry);
        if (!why.empty()) {
            std::fprintf(stderr, "characters: %s:%d: %s; line left out\n", catalogue.c_str(), number,
                         why.c_str());
            continue;
        }
        if (entries.size() >= kMaxCatalogueEntries) {
            std::fprintf(stderr, "characters: %s:%d: more than %zu characters; the rest are left out\n",
                         catalogue.c_str(), number, kMaxCatalogueEntries);
            break;
        }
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

namespace {

// The characters and fonts; the sound clips are left empty.
std::shared_ptr<GameSceneAssets> LoadSceneModels(const std::string& assetsFolder) {
    auto assets = std::make_shared<GameSceneAssets>();
    // Copied from the font packages by the build; a missing file is logged and its labels stay blank.
    engine::Fonts::Load(screen::fonts::kDisplay, assetsFolder + "/" + screen::fonts::kDisplayFile);
    engine::Fonts::Load(screen::fonts::kIcons, assetsFolder + "/" + screen::fonts::kIconsFile);
    // Letters and digits are rendered here, on the loading thread, rather than in the frames (the first
    // frame's texts alone had a dozen new ones, about 0.1 ms each); a browser without threads renders
    // them as they are shown rather than all before its first frame.
    engine::Font* display = engine::Fonts::Find(screen::fonts::kDisplay);
    if (display != nullptr && engine::HasThreads()) {
        engine::GlyphPrefill::RenderAscii(*display);
    }
    assets->characters = LoadCharacters(assetsFolder);
    if (assets->characters.empty()) {
        std::fprintf(stderr, "characters: no character could be loaded; playing as a plain block\n");
        assets->characters.push_back(StandInCharacter());
    }
    return assets;
}

}  // namespace

void AddGameSounds(GameSceneAssets& assets, const GameSoundClips& sounds) {
    assets.sounds = sounds;
}

std::shared_ptr<const GameSceneAssets> LoadGameSceneAssets(const std::string& assetsFolder) {
    std::shared_ptr<GameSceneAssets> assets = LoadSceneModels(assetsFolder);
    AddGameSounds(*assets, SynthesizeGameSounds());
    return assets;
}

GameSceneAssetsLoad LoadGameSceneAssetsInBackground(std::string assetsFolder) {
    // Without threads each part is made when the caller first waits for it.
    const std::launch policy = engine::HasThreads() ? std::launch::async : std::launch::deferred;
    GameSceneAssetsLoad load;
    load.models = std::async(policy, [folder = std::move(assetsFolder)] { return LoadSceneModels(folder); });
    load.sounds = std::async(policy, SynthesizeGameSounds);
    return load;
}

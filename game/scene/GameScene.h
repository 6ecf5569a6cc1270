#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/sounds/GameSounds.h"
#include "platform/render/MeshData.h"

namespace engine {
class Runtime;
}

/// One character of the catalogue as loaded from the assets.
struct CharacterModel {
    std::string name;
    int price = 0;
    bool isFree = false;
    std::shared_ptr<const engine::MeshData> mesh;
};

/// What the scene is made of besides code: sounds and character models.
struct GameSceneAssets {
    std::vector<CharacterModel> characters;
    GameSoundClips sounds;
};

/// Name under which the game scene is registered.
inline constexpr const char* kGameSceneName = "Game";
/// Registers the game scene (and the execution orders it needs) with the runtime.
void RegisterGameScene(engine::Runtime& runtime, std::shared_ptr<const GameSceneAssets> assets);
/// Hands the sounds of `assets` to the running scene's sound manager, one made before they were ready
/// (before its first frame, whose start prepares them for the device).
void AttachSceneSounds(const GameSceneAssets& assets);

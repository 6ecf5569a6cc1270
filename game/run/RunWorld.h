#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine
class PlayerController;

/// What the look adds to the run's objects as they are made (meshes, colours). The run's world is the
/// same with or without it: nothing dressed has a collider or draws from the run's random stream.
struct RunDress {
    std::function<void(engine::GameObject&)> slider;      // the moving part of a slider
    std::function<void(engine::GameObject&)> sliderBody;  // its solid block
    std::function<void(engine::GameObject&)> coin;
    std::function<void(engine::GameObject&)> ground;
};

/// The template called `name`, built by `build` the first time. Templates outlive the scene: each load
/// after the first finds the ones the first built.
engine::GameObject* SharedTemplate(engine::Runtime& runtime, const std::string& name,
                                   const std::function<void(engine::GameObject&)>& build);

/// Names the run's layers (once per process is enough; again is harmless).
void DefineRunLayers();

/// The run's world, as the game plays it and as a replay re-plays it: the physics settings, the score
/// and coin keepers (when none exists yet), the ground and the kill floor, the player, the game flow
/// and the spawner with its slider templates, in that order. Returns the player.
PlayerController* ComposeRunWorld(engine::Runtime& runtime, const RunDress& dress);

/// Hull of the coin's mesh collider, in the coin's own coordinates.
std::vector<engine::Vector3> CoinHullPoints();

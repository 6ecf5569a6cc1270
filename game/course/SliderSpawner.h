#pragma once

#include "game/flow/GameState.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SingleInstance.h"

namespace engine {
class GameObject;
}

/// Creates every slider of a run, one at a time, at a spawn point whose height
/// climbs with every landing.
class SliderSpawner : public engine::ComponentOf<SliderSpawner> {
public:
    /// Largest player-to-marker distance that still counts as a midpoint landing, world units.
    float midPointSize = 0.1f;
    engine::Ref<engine::GameObject> sliderTemplateL;
    engine::Ref<engine::GameObject> sliderTemplateR;
    engine::Ref<engine::GameObject> sliderTemplateB;
    engine::Ref<engine::GameObject> sliderTemplateF;
    /// Where the next slider is created.
    engine::Vector3 spawnPosition{0.0f};

    static SliderSpawner* Instance() { return instance.Get(); }

    void Awake() override { engine::RegisterSceneBound(instance, this); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSliderOutcome();
    void GameManager_GameStateChanged(GameState newState, GameState oldState);
    void Spawn();

    static inline engine::InstanceSlot<SliderSpawner> instance;
};

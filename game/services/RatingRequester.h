#pragma once

#include "game/flow/GameState.h"
#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

namespace Quillo {

/// Records when the game was first launched and how many runs have been started.
class RatingRequester : public engine::ComponentOf<RatingRequester> {
public:
    static constexpr const char* INSTALL_TIMESTAMP_KEY = "QUILLO_INSTALL_TIMESTAMP";
    static constexpr const char* GAMES_PLAYED_KEY = "QUILLO_GAMES_PLAYED";

    static RatingRequester* Instance() { return instance.Get(); }

    void Awake() override { engine::RegisterPersistent(instance, this); }
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void GameManager_GameStateChanged(GameState newState, GameState oldState);
    static inline engine::InstanceSlot<RatingRequester> instance;
};

}  // namespace Quillo

#pragma once

#include <cstdint>

#include "game/flow/GameState.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/StaticState.h"

class PlayerController;

/// Owns the flow of a run in one scene: the state machine, the difficulty settings
/// the course reads, the scoring of landings and pickups, and restart by scene reload.
class GameManager : public engine::ComponentOf<GameManager> {
public:
    // Set the target frame rate for this game.
    /// Frames per second asked of the engine at every scene start; -1 for the platform default.
    /// Use 60 for games requiring smooth quick motion.
    int targetFrameRate = 30;

    // Gameplay Config.
    int baseScore = 1;
    int bonusScore = 3;
    /// World units per second.
    float sliderMinBaseSpeed = 3.0f;
    float sliderMaxBaseSpeed = 10.0f;
    int scoreToIncreaseSpeed = 5;
    float speedIncreaseAmount = 0.5f;
    float minSliderWidth = 0.8f;
    float maxSliderWidth = 1.2f;
    float minSliderHeight = 0.8f;
    float maxSliderHeight = 1.2f;
    float minSliderLength = 0.8f;
    float maxSliderLength = 1.2f;
    /// Probability (0..1) that a new slider carries a coin.
    float coinFrequency = 0.1f;

    // Object References.
    engine::Ref<PlayerController> playerController;

    static GameManager* Instance() { return instance.Get(); }
    /// Runs ended by GameOver since the process started.
    static int GameCount() { return gameCount; }

    static inline engine::Event<GameState, GameState> GameStateChanged{true};
    static inline engine::Event<> PlayerStandOnMidPoint{true};
    static inline engine::Event<> PlayerStandOnSlider{true};
    static inline engine::Event<> PlayerHitCoin{true};

    GameState GetGameState() const { return gameState_; }
    /// The centre of the midpoint pad of the latest bonus landing (world units), for its show.
    engine::Vector3 BonusPoint() const { return bonusPoint_; }
    /// The tick of the run: the physics step running now, or the next one to run, counted from the
    /// run's first step (0). Taps are stamped with it.
    std::uint32_t RunTick() const;
    /// The run's steps so far (at game over: every step it lasted, the last included).
    std::uint32_t RunTicks() const;

    void PrepareGame();
    void StartGame();
    void GameOver();
    /// Reloads the scene after `delay` seconds of game time and starts the next run at once.
    void RestartGame(float delay = 0.0f);
    void HidePlayer();
    void ShowPlayer();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetGameState(GameState state);
    void PlayerController_PlayerDied();
    void OnPlayerStandOnMidPoint();
    void OnPlayerHitCoin();
    void OnPlayerStandOnTop();
    engine::Routine WaitToCheckIfPlayerStandOnMidPoint();
    engine::Routine CRRestartGame(float delay);

    static inline engine::InstanceSlot<GameManager> instance;
    static inline engine::Static<bool> isRestart{false};
    static inline engine::Static<int> gameCount{0};

    GameState gameState_ = GameState::Prepare;
    std::uint64_t runStartStep_ = 0;
    std::uint32_t runTicks_ = 0;
    bool playerStandOnMidPoint = false;
    engine::Vector3 padPoint_{0.0f};
    engine::Vector3 bonusPoint_{0.0f};
};

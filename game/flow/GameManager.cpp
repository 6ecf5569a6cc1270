#include "game/flow/GameManager.h"

#include "game/course/CoinScript.h"
#include "game/course/MidPointScript.h"
#include "game/course/SliderScript.h"
#include "game/flow/RunSeeds.h"
#include "game/player/PlayerController.h"
#include "game/player/RunTaps.h"
#include "game/progress/CoinManager.h"
#include "game/progress/Saturating.h"
#include "game/progress/ScoreManager.h"
#include "game/progress/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

using Quillo::CoinManager;
using Quillo::ScoreManager;
using Quillo::SoundManager;

void GameManager::Awake() {
    engine::RegisterNewestWins(instance, this);
    // The world stands still until the run starts, so every run starts from the same state however
    // long the start screen was shown.
    GetGameObject().GetRuntime().SetFixedStepsHeld(true);
}

void GameManager::OnDestroy() {
    if (instance.Get() == this) {
        instance.Clear();
        GetGameObject().GetRuntime().SetFixedStepsHeld(false);
    }
}

std::uint32_t GameManager::RunTick() const {
    if (gameState_ != GameState::Playing) {
        return runTicks_;
    }
    return static_cast<std::uint32_t>(engine::Time::FixedStepCount() - runStartStep_);
}

std::uint32_t GameManager::RunTicks() const {
    if (gameState_ != GameState::Playing) {
        return runTicks_;
    }
    return RunTick();
}

void GameManager::OnEnable() {
    PlayerController::PlayerDied.Add(this, &GameManager::PlayerController_PlayerDied);
    MidPointScript::PlayerStandOnMidPoint.Add(this, &GameManager::OnPlayerStandOnMidPoint);
    CoinScript::PlayerHitCoin.Add(this, &GameManager::OnPlayerHitCoin);
    SliderScript::PlayerStandOnTopOfSlider.Add(this, &GameManager::OnPlayerStandOnTop);
}

void GameManager::OnDisable() {
    PlayerController::PlayerDied.Remove(this, &GameManager::PlayerController_PlayerDied);
    MidPointScript::PlayerStandOnMidPoint.Remove(this, &GameManager::OnPlayerStandOnMidPoint);
    CoinScript::PlayerHitCoin.Remove(this, &GameManager::OnPlayerHitCoin);
    SliderScript::PlayerStandOnTopOfSlider.Remove(this, &GameManager::OnPlayerStandOnTop);
}

void GameManager::Start() {
    engine::Application::SetTargetFrameRate(targetFrameRate);
    if (ScoreManager* score = ScoreManager::Instance()) {
        score->Reset();
    }
    PrepareGame();
}

void GameManager::SetGameState(GameState state) {
    if (state == gameState_) {
        return;
    }
    const GameState old = gameState_;
    gameState_ = state;
    GameStateChanged.Raise(state, old);
}

void GameManager::PrepareGame() {
    SetGameState(GameState::Prepare);
    if (isRestart) {
        isRestart = false;
        StartGame();
    }
}

void GameManager::StartGame() {
    if (gameState_ != GameState::Playing) {
        // The course is drawn from the run's own seed and nothing else.
        engine::Random::InitState(RunSeeds::TakeNextRunSeed());
        RunTaps::Clear();
        runStartStep_ = engine::Time::FixedStepCount();
        runTicks_ = 0;
        GetGameObject().GetRuntime().SetFixedStepsHeld(false);
    }
    SetGameState(GameState::Playing);
    SoundManager* sound = SoundManager::Instance();
    if (sound != nullptr && sound->background.clip) {
        sound->PlayMusic(sound->background);
    }
}

void GameManager::GameOver() {
    if (gameState_ == GameState::Playing) {
        // Ended inside a step, that step counts.
        runTicks_ = RunTick() + (engine::Time::InFixedStep() ? 1u : 0u);
    }
    SoundManager* sound = SoundManager::Instance();
    if (sound != nullptr && sound->background.clip) {
        sound->StopMusic();
    }
    if (sound != nullptr) {
        sound->PlaySound(sound->gameOver);
    }
    SetGameState(GameState::GameOver);
    gameCount = Quillo::SaturatingAdd(gameCount, 1);
}

void GameManager::RestartGame(float delay) {
    isRestart = true;
    StartRoutine(CRRestartGame(delay));
}

engine::Routine GameManager::CRRestartGame(float delay) {
    co_await engine::WaitForSeconds{delay};
    engine::Runtime& runtime = GetGameObject().GetRuntime();
    runtime.LoadScene(runtime.ActiveSceneName());
}

void GameManager::HidePlayer() {
    if (playerController) {
        playerController->GetGameObject().SetActive(false);
    }
}

void GameManager::ShowPlayer() {
    if (playerController) {
        playerController->GetGameObject().SetActive(true);
    }
}

void GameManager::PlayerController_PlayerDied() {
    GameOver();
}

void GameManager::OnPlayerStandOnMidPoint() {
    playerStandOnMidPoint = true;
    padPoint_ = MidPointScript::LastReportedCentre();
}

void GameManager::OnPlayerHitCoin() {
    if (CoinManager* wallet = CoinManager::Instance()) {
        wallet->AddCoins(1);
    }
    PlayerHitCoin.Raise();
    SoundManager* sound = SoundManager::Instance();
    if (sound != nullptr) {
        sound->PlaySound(sound->coin);
    }
}

void GameManager::OnPlayerStandOnTop() {
    // A block that comes to rest under the player after the run has ended (the body
    // tumbling onto it) is no landing of that run and must not add to its score or the best.
    if (gameState_ != GameState::Playing) {
        return;
    }
    StartRoutine(WaitToCheckIfPlayerStandOnMidPoint());
}

engine::Routine GameManager::WaitToCheckIfPlayerStandOnMidPoint() {
    // The midpoint pad reports in the physics step that brings the feet onto the block, the one
    // after the landing's step at the latest: the landing is scored at the end of that step, in
    // steps, whatever the frame rate.
    co_await engine::WaitForFixedStep{};
    SoundManager* sound = SoundManager::Instance();
    ScoreManager* score = ScoreManager::Instance();
    const bool bonus = playerStandOnMidPoint;
    if (score != nullptr) {
        score->AddScore(bonus ? bonusScore : baseScore);
    }
    if (bonus) {
        bonusPoint_ = padPoint_;
    }
    (bonus ? PlayerStandOnMidPoint : PlayerStandOnSlider).Raise();
    if (sound != nullptr) {
        sound->PlaySound(bonus ? sound->addBonusScore : sound->addBaseScore);
    }
    playerStandOnMidPoint = false;
}

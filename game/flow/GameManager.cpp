#include "game/flow/GameManager.h"

#include "game/course/CoinScript.h"
#include "game/course/MidPointScript.h"
#include "game/course/SliderScript.h"
#include "game/player/PlayerController.h"
#include "game/progress/CoinManager.h"
#include "game/progress/Saturating.h"
#include "game/progress/ScoreManager.h"
#include "game/progress/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

using Quillo::CoinManager;
using Quillo::ScoreManager;
using Quillo::SoundManager;

void GameManager::Awake() {
    engine::RegisterNewestWins(instance, this);
}

void GameManager::OnDestroy() {
    if (instance.Get() == this) {
        instance.Clear();
    }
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
    ScoreManager::Instance()->Reset();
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
    SetGameState(GameState::Playing);
    SoundManager* sound = SoundManager::Instance();
    if (sound->background.clip) {
        sound->PlayMusic(sound->background);
    }
}

void GameManager::GameOver() {
    SoundManager* sound = SoundManager::Instance();
    if (sound->background.clip) {
        sound->StopMusic();
    }
    sound->PlaySound(sound->gameOver);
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
    CoinManager::Instance()->AddCoins(1);
    PlayerHitCoin.Raise();
    SoundManager* sound = SoundManager::Instance();
    sound->PlaySound(sound->coin);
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
    // after the landing's step at the latest. A frame without a physics step (one in six at 60 fps,
    // two in three at 144) would score before it: wait for an end of frame that follows a step.
    const std::uint64_t landingStep = engine::Time::FixedStepCount();
    do {
        co_await engine::WaitForEndOfFrame{};
    } while (engine::Time::FixedStepCount() == landingStep);
    SoundManager* sound = SoundManager::Instance();
    if (playerStandOnMidPoint) {
        ScoreManager::Instance()->AddScore(bonusScore);
        bonusPoint_ = padPoint_;
        PlayerStandOnMidPoint.Raise();
        sound->PlaySound(sound->addBonusScore);
    } else {
        ScoreManager::Instance()->AddScore(baseScore);
        PlayerStandOnSlider.Raise();
        sound->PlaySound(sound->addBaseScore);
    }
    playerStandOnMidPoint = false;
}

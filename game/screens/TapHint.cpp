/*
 * Picks at most one of three hints each frame from whether a run is playing, whether it is a
 * watched replay, whether the player has jumped and whether a bonus landing was ever made. Events
 * set the last two flags, and Update combines them into conditions that exclude one another.
 */
#include "game/screens/TapHint.h"

#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/runs/RunKeeper.h"
#include "platform/store/Settings.h"

namespace {

// Calls SetActive only on a change, since Update asks every frame.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object && object->ActiveSelf() != shown) {
        object->SetActive(shown);
    }
}

}  // namespace

void TapHint::OnEnable() {
    PlayerController::PlayerJump.Add(this, &TapHint::OnPlayerJump);
    GameManager::PlayerStandOnMidPoint.Add(this, &TapHint::OnBonus);
    learnt_ = engine::Settings::GetInt(kMiddleLearntKey, 0) != 0;
}

void TapHint::OnDisable() {
    PlayerController::PlayerJump.Remove(this, &TapHint::OnPlayerJump);
    GameManager::PlayerStandOnMidPoint.Remove(this, &TapHint::OnBonus);
}

void TapHint::OnBonus() {
    // Only the first bonus landing writes to the store.
    if (!learnt_) {
        learnt_ = true;
        engine::Settings::SetInt(kMiddleLearntKey, 1);
    }
}

void TapHint::Update() {
    const GameManager* game = GameManager::Instance();
    const bool playing = game != nullptr && game->GetGameState() == GameState::Playing;
    const RunKeeper* keeper = RunKeeper::Instance();
    const bool watched = keeper != nullptr && keeper->CurrentRunWatched();
    Show(hint, playing && !watched && !jumped_);
    Show(middleHint, playing && !watched && jumped_ && !learnt_);
    Show(skipHint, playing && watched);
}

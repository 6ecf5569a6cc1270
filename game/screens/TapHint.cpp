#include "game/screens/TapHint.h"

#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"

void TapHint::OnEnable() {
    PlayerController::PlayerJump.Add(this, &TapHint::OnPlayerJump);
}

void TapHint::OnDisable() {
    PlayerController::PlayerJump.Remove(this, &TapHint::OnPlayerJump);
}

void TapHint::Update() {
    const GameManager* game = GameManager::Instance();
    const bool show = !jumped_ && game != nullptr && game->GetGameState() == GameState::Playing;
    if (hint && hint->ActiveSelf() != show) {
        hint->SetActive(show);
    }
}

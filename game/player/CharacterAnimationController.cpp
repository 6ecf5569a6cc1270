/*
 * Turns the player's jump event into the Jump trigger of the Animator found on its own object in
 * Start. Without an Animator, or outside Playing, the event has no effect.
 */
#include "game/player/CharacterAnimationController.h"

#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "platform/core/GameObject.h"

void CharacterAnimationController::OnEnable() {
    PlayerController::PlayerJump.Add(this, &CharacterAnimationController::OnPlayerJump);
}

void CharacterAnimationController::OnDisable() {
    PlayerController::PlayerJump.Remove(this, &CharacterAnimationController::OnPlayerJump);
}

void CharacterAnimationController::Start() {
    anim = GetGameObject().GetComponent<engine::Animator>();
}

void CharacterAnimationController::OnPlayerJump() {
    if (anim && GameManager::Instance() != nullptr &&
        GameManager::Instance()->GetGameState() == GameState::Playing) {
        anim->SetTrigger("Jump");
    }
}

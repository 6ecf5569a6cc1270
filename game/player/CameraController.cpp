/*
 * Keeps the camera at the player's position plus the offset measured in Start. Update eases
 * towards that point only while the player stands in a running game, so a jump does not move the
 * view, while FixPosition goes there at once. ShakeCamera starts a routine that displaces the
 * camera for a moment.
 */
#include "game/player/CameraController.h"

#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/BlurImageEffect.h"

void CameraController::Start() {
    blurComp = GetGameObject().GetComponent<engine::BlurImageEffect>();
    if (blurComp) {
        blurComp->SetEnabled(false);
    }
    if (playerController) {
        originalDistance = GetTransform().Position() - playerController->GetTransform().Position();
    }
}

void CameraController::Update() {
    GameManager* game = GameManager::Instance();
    if (game == nullptr || game->GetGameState() != GameState::Playing || !playerController ||
        !playerController->IsGrounded()) {
        return;
    }
    const engine::Vector3 target = playerController->GetTransform().Position() + originalDistance;
    // `velocity` is a member because SmoothDamp carries the speed over from one frame to the next.
    GetTransform().SetPosition(engine::SmoothDamp(GetTransform().Position(), target, velocity, smoothTime,
                                                  engine::Time::DeltaTime()));
}

void CameraController::FixPosition() {
    if (playerController) {
        GetTransform().SetPosition(playerController->GetTransform().Position() + originalDistance);
    }
}

void CameraController::ShakeCamera() {
    StartRoutine(Shake());
}

engine::Routine CameraController::Shake() {
    originalPos = GetTransform().Position();
    currentShakeDuration = shakeDuration;
    for (;;) {
        if (currentShakeDuration > 0.0f) {
            GetTransform().SetPosition(originalPos +
                                       shakeAmount * engine::CosmeticRandom::InsideUnitSphere());
            // With the defaults, a budget of 0.1 used up at 0.3 per second lasts about 0.33
            // seconds, not 0.1.
            currentShakeDuration -= engine::Time::DeltaTime() * decreaseFactor;
            co_await engine::WaitForNextFrame{};
        } else {
            // Without this the last random displacement would remain.
            GetTransform().SetPosition(originalPos);
            co_return;
        }
    }
}

void CameraController::EnableBlur() {
    if (blurComp) {
        blurComp->SetEnabled(true);
    }
}

void CameraController::DisableBlur() {
    if (blurComp) {
        blurComp->SetEnabled(false);
    }
}

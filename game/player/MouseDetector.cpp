/*
 * Update turns any number of unclaimed presses in a frame into a single MouseDown event, raised
 * only during Playing.
 */
#include "game/player/MouseDetector.h"

#include "platform/core/Input.h"

#include "game/flow/GameManager.h"

void MouseDetector::Update() {
    if (engine::Input::UnclaimedPresses() > 0) {
        OnMouseDown();
    }
}

void MouseDetector::OnMouseDown() {
    if (GameManager::Instance() != nullptr && GameManager::Instance()->GetGameState() == GameState::Playing) {
        MouseDown.Raise();
    }
}

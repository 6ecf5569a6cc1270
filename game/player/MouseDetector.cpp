/*
 * Passes presses on as the static MouseDown event, but only during Playing.
 */
#include "game/player/MouseDetector.h"

#include "game/flow/GameManager.h"

void MouseDetector::OnMouseDown() {
    if (GameManager::Instance() != nullptr && GameManager::Instance()->GetGameState() == GameState::Playing) {
        MouseDown.Raise();
    }
}

#include "player/MouseDetector.h"

#include "flow/GameManager.h"

void MouseDetector::OnMouseDown() {
    if (GameManager::Instance() != nullptr && GameManager::Instance()->GetGameState() == GameState::Playing) {
        MouseDown.Raise();
    }
}

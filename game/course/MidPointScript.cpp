#include "game/course/MidPointScript.h"

#include "game/course/SliderScript.h"
#include "game/course/SliderSpawner.h"
#include "game/player/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"

void MidPointScript::Start() {
    SliderScript::PlayerStandOnTopOfSlider.Add(this, &MidPointScript::OnPlayerOnTopSlider);
    subscribed_ = true;
}

void MidPointScript::OnDestroy() {
    if (subscribed_) {
        SliderScript::PlayerStandOnTopOfSlider.Remove(this, &MidPointScript::OnPlayerOnTopSlider);
    }
}

void MidPointScript::OnPlayerOnTopSlider() {
    GetGameObject().GetRuntime().Destroy(&GetGameObject(), 0.2f);
}

void MidPointScript::OnTriggerEnter(engine::Collider& other) {
    PlayerController* player = PlayerController::Instance();
    SliderSpawner* spawner = SliderSpawner::Instance();
    if (player == nullptr || spawner == nullptr ||
        other.GetGameObject().Tag() != player->GetGameObject().Tag()) {
        return;
    }
    const float d = glm::distance(other.GetGameObject().GetTransform().Position(), GetTransform().Position());
    if (d <= spawner->midPointSize) {
        PlayerStandOnMidPoint.Raise();
    }
}

#include "game/player/PlayerMissSliderDetector.h"

#include "game/course/SliderScript.h"
#include "game/player/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"

void PlayerMissSliderDetector::Start() {
    SliderScript::PlayerStandOnTopOfSlider.Add(this, &PlayerMissSliderDetector::OnPlayerStandOnTopOfSlider);
    subscribed_ = true;
}

void PlayerMissSliderDetector::OnDestroy() {
    if (subscribed_) {
        SliderScript::PlayerStandOnTopOfSlider.Remove(this,
                                                      &PlayerMissSliderDetector::OnPlayerStandOnTopOfSlider);
    }
}

void PlayerMissSliderDetector::OnPlayerStandOnTopOfSlider() {
    GetGameObject().GetRuntime().Destroy(&GetGameObject(), 0.2f);
}

void PlayerMissSliderDetector::OnTriggerEnter(engine::Collider& other) {
    PlayerController* player = PlayerController::Instance();
    if (player == nullptr || other.GetGameObject().Tag() != player->GetGameObject().Tag()) {
        return;
    }
    engine::Transform* parent = GetTransform().Parent();
    SliderScript* slider = parent != nullptr ? parent->GetGameObject().GetComponent<SliderScript>() : nullptr;
    PlayerMissSlider.Raise(slider);
}

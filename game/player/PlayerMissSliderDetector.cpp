/*
 * Raises the miss event when the player enters the sensor, passing the parent object's slider, or
 * null when none is found there.
 */
#include "game/player/PlayerMissSliderDetector.h"

#include "game/course/SliderScript.h"
#include "platform/core/GameObject.h"

void PlayerMissSliderDetector::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) {
        return;
    }
    engine::Transform* parent = GetTransform().Parent();
    SliderScript* slider = parent != nullptr ? parent->GetGameObject().GetComponent<SliderScript>() : nullptr;
    PlayerMissSlider.Raise(slider);
}

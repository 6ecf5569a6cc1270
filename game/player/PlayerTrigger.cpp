/*
 * Raises Die when a collider carrying the slider tag enters; while that tag is empty, no contact
 * counts as a hit.
 */
#include "game/player/PlayerTrigger.h"

#include "game/course/SliderScript.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void PlayerTrigger::OnTriggerEnter(engine::Collider& other) {
    const std::string& sliderTag = SliderScript::sliderTag;
    if (!sliderTag.empty() && other.GetGameObject().Tag() == sliderTag) {
        Die.Raise();
    }
}

/*
 * Ties an object's lifetime to the next landing: while enabled it listens for the slider event,
 * which schedules the object's removal. Derived classes use IsPlayer to filter their trigger
 * contacts by tag.
 */
#include "game/course/SliderPassenger.h"

#include "game/course/SliderScript.h"
#include "game/player/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"

void SliderPassenger::OnEnable() {
    SliderScript::PlayerStandOnTopOfSlider.Add(this, &SliderPassenger::OnPlayerOnTopSlider);
}

void SliderPassenger::OnDisable() {
    SliderScript::PlayerStandOnTopOfSlider.Remove(this, &SliderPassenger::OnPlayerOnTopSlider);
}

void SliderPassenger::OnPlayerOnTopSlider() {
    GetGameObject().GetRuntime().Destroy(&GetGameObject(), kRemovalDelay);
}

bool SliderPassenger::IsPlayer(const engine::Collider& other) {
    const PlayerController* player = PlayerController::Instance();
    // Without a player instance nothing matches.
    return player != nullptr && other.GetGameObject().Tag() == player->GetGameObject().Tag();
}

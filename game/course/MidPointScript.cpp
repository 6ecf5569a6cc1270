/*
 * Reports a player's touch as a midpoint landing if the 3D distance between both positions is
 * within midPointSize.
 */
#include "game/course/MidPointScript.h"

#include "game/course/SliderSpawner.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void MidPointScript::OnTriggerEnter(engine::Collider& other) {
    SliderSpawner* spawner = SliderSpawner::Instance();
    if (spawner == nullptr || !IsPlayer(other)) {
        return;
    }
    const float d = glm::distance(other.GetGameObject().GetTransform().Position(), GetTransform().Position());
    if (d <= spawner->midPointSize) {
        // Stored before raising: GameManager's handler reads it through LastReportedCentre.
        lastCentre = GetTransform().Position();
        PlayerStandOnMidPoint.Raise();
    }
}

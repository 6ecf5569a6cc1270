#include "game/course/CoinScript.h"

#include "game/course/SliderScript.h"
#include "game/player/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"

void CoinScript::Start() {
    SliderScript::PlayerStandOnTopOfSlider.Add(this, &CoinScript::OnPlayerOnTopSlider);
    subscribed_ = true;
}

void CoinScript::OnDestroy() {
    if (subscribed_) {
        SliderScript::PlayerStandOnTopOfSlider.Remove(this, &CoinScript::OnPlayerOnTopSlider);
    }
}

void CoinScript::OnPlayerOnTopSlider() {
    GetGameObject().GetRuntime().Destroy(&GetGameObject(), 0.2f);
}

void CoinScript::OnTriggerEnter(engine::Collider& other) {
    PlayerController* player = PlayerController::Instance();
    if (player != nullptr && other.GetGameObject().Tag() == player->GetGameObject().Tag()) {
        PlayerHitCoin.Raise();
    }
}

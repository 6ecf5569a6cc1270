#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

/// Shows `hint` ("TAP TO JUMP") from the start of a run until the player's first jump, so a newcomer
/// learns the one control; every run is a fresh scene, so every run shows it again until then. After
/// that jump `middleHint` says to land in the middle, in every run until the player's first bonus
/// landing ever, which the store keeps (`kMiddleLearntKey`). A replay being watched shows `skipHint`
/// ("TAP TO SKIP") instead, as a tap there skips to its end.
class TapHint : public engine::ComponentOf<TapHint> {
public:
    engine::Ref<engine::GameObject> hint;
    engine::Ref<engine::GameObject> middleHint;
    engine::Ref<engine::GameObject> skipHint;

    /// Set to 1 in the store once the player has landed in the middle.
    static constexpr const char* kMiddleLearntKey = "QUILLO_LANDED_IN_THE_MIDDLE";

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnPlayerJump() { jumped_ = true; }
    void OnBonus();
    bool jumped_ = false;
    bool learnt_ = false;
};

#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

/// Shows `hint` ("TAP TO JUMP") from the start of a run until the player's first jump, so a newcomer
/// learns the one control; every run is a fresh scene, so every run shows it again until then.
class TapHint : public engine::ComponentOf<TapHint> {
public:
    engine::Ref<engine::GameObject> hint;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnPlayerJump() { jumped_ = true; }
    bool jumped_ = false;
};

#pragma once

#include "platform/core/Animator.h"
#include "platform/core/Component.h"

/// Plays the character model's jump animation when the player jumps.
class CharacterAnimationController : public engine::ComponentOf<CharacterAnimationController> {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void OnPlayerJump();
    engine::Ref<engine::Animator> anim;
};

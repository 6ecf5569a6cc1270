#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace engine {
class BlurImageEffect;
}
class PlayerController;

/// Keeps the main camera at its starting offset from the player, following smoothly
/// while a run is on and the player stands; offers blur, a snap and a short shake.
class CameraController : public engine::ComponentOf<CameraController> {
public:
    engine::Ref<PlayerController> playerController;

    // Camera Follow Smooth-Time.
    /// Seconds.
    float smoothTime = 0.1f;

    // Shaking Effect.
    float shakeDuration = 0.1f;
    /// Radius of the displacement, world units.
    float shakeAmount = 0.2f;
    /// Shake budget used per second of game time.
    float decreaseFactor = 0.3f;
    /// Camera position when the shake started.
    engine::Vector3 originalPos{0.0f};

    void EnableBlur();
    void DisableBlur();
    void FixPosition();
    void ShakeCamera();

    void Start() override;
    void Update() override;

private:
    engine::Routine Shake();

    engine::Vector3 velocity{0.0f};
    engine::Vector3 originalDistance{0.0f};
    engine::Ref<engine::BlurImageEffect> blurComp;
    float currentShakeDuration = 0.0f;
};

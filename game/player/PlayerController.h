#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/SingleInstance.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

/// The player's body: jumps on a tap (taken at the start of a physics step, see `RunTaps`) while standing,
/// sweeps for ground every physics step, and reports its death when it tips over, touches the kill floor or
/// is hit from the side.
class PlayerController : public engine::ComponentOf<PlayerController> {
public:
    /// Upward speed of a jump, world units per second.
    float characterJumpSpeed = 24.0f;
    /// Length of the ground sweep, world units.
    float onGroundThreshold = 0.6f;
    /// Radius of the ground-sweep sphere, world units.
    float sphereRayCastRadius = 0.5f;
    /// Height above the player's position at which the ground sweep starts, world units.
    static constexpr float kSweepLift = 0.2f;

    static PlayerController* Instance() { return instance.Get(); }
    static inline engine::Event<> PlayerDied;
    static inline engine::Event<> PlayerJump;

    bool IsGrounded() const { return isGrounded_; }

    /// Whether local Euler angles (degrees, each in [0, 360)) lean more than 45 degrees about x or z.
    static bool TipsOver(const engine::Vector3& euler) {
        return (euler.x > 45.0f && euler.x < 315.0f) || (euler.z > 45.0f && euler.z < 315.0f);
    }
    /// Reports the death if a run is in progress.
    void Die();
    /// Replaces the visible character with a copy of `characterTemplate`, aligned on its anchor.
    static void ReplacePlayerMesh(const engine::GameObject& characterTemplate);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnMouseDown() override;

private:
    void Jump();
    void OnMouseDetectorDown();
    void OnPlayerTriggerDie() { Die(); }
    void OnCharacterChosen(const engine::GameObject& characterTemplate);
    engine::Rigidbody* Body();

    static inline engine::InstanceSlot<PlayerController> instance;
    engine::Ref<engine::Rigidbody> rigidbody_;
    bool isGrounded_ = false;
};

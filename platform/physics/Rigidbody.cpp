/*
 * Keeps a body registered with the runtime's physics world while enabled, flags velocities set
 * from outside so they can be told from simulated ones, and blends the last two stepped poses for
 * drawing.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = GetGameObject().GetRuntime().GetSystem<PhysicsWorld>()) {
        world->Register(*this);
    }
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = GetGameObject().GetRuntime().GetSystem<PhysicsWorld>()) {
        world->Unregister(*this);
    }
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    velocity_ = velocity;
    velocityChanged_ = true;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    angularVelocity_ = velocity;
    angularVelocityChanged_ = true;
}

bool Rigidbody::InterpolatedPose(float alpha, Vector3& position, Quaternion& rotation) const {
    // Until a pose is recorded, `position` and `rotation` stay as the caller passed them.
    if (!hasPose_) {
        return false;
    }
    // Clamping rules out extrapolation: an alpha of 1.2 yields the current pose.
    const float t = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
    position = previousPosition_ + (currentPosition_ - previousPosition_) * t;
    rotation = glm::slerp(previousRotation_, currentRotation_, t);
    return true;
}

}  // namespace engine

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/RigidbodyConstraints.h"

namespace engine {

class PhysicsWorldImpl;

/// Makes its object (and the colliders below it that have no body of their own) one
/// simulated body. Dynamic bodies are moved by the simulation, which writes their pose
/// back to the transform after every step; kinematic ones follow their transform.
class Rigidbody : public ComponentOf<Rigidbody> {
public:
    /// Kilograms; values below a tiny positive mass are raised to it.
    float mass = 1.0f;
    /// Linear damping, per second (0 = none).
    float drag = 0.0f;
    /// Angular damping, per second.
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    void OnEnable() override;
    void OnDisable() override;

    /// World units per second, as of the last physics step or the last `SetVelocity`.
    Vector3 Velocity() const { return velocity_; }
    /// Replaces the velocity from the next physics step on (also before the body first steps).
    void SetVelocity(const Vector3& velocity);
    /// Radians per second about the world axes.
    Vector3 AngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vector3& velocity);

    bool IsKinematic() const { return isKinematic; }
    /// A kinematic body is moved only by its transform and pushes dynamic bodies aside.
    void SetKinematic(bool kinematic) { isKinematic = kinematic; }
    void SetUseGravity(bool use) { useGravity = use; }

    /// Pose for drawing between physics steps (alpha 0..1 from Runtime::PhysicsInterpolation()):
    /// the blend of the last two stepped poses. False before the body's first step.
    bool InterpolatedPose(float alpha, Vector3& position, Quaternion& rotation) const;

private:
    friend class PhysicsWorldImpl;

    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};
    bool velocityChanged_ = false;
    bool angularVelocityChanged_ = false;
    bool hasPose_ = false;
    Vector3 previousPosition_{0.0f};
    Quaternion previousRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 currentPosition_{0.0f};
    Quaternion currentRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine

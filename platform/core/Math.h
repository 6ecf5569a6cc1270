#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;

/// Rotation from Euler angles in degrees, applied about Z, then X, then Y (Y up).
Quaternion EulerToQuaternion(const Vector3& degrees);

/// Euler angles in degrees of a rotation, in the Z-X-Y order above; each in [0, 360).
Vector3 QuaternionToEuler(const Quaternion& rotation);

/// Rotation by `degrees` about `axis` (any length but zero).
Quaternion AngleAxis(float degrees, const Vector3& axis);

/// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);

/// Critically damped spring towards `target`; reads and updates `velocity`.
/// `smoothTime` in seconds, `deltaTime` in seconds; never overshoots the target.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime);

}  // namespace engine

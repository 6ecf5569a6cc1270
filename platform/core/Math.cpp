/*
 * Rotation and smoothing helpers on glm types, with degrees at the interface and radians inside.
 * Their trigonometry goes through the PortableMath functions. The two Euler conversions rely on
 * the same axis order, so a change to one needs the matching change in the other.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

#include "platform/core/PortableMath.h"

namespace engine {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;
}  // namespace

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    float sine;
    float cosine;
    // A quaternion holds the sine and cosine of half the angle: 90 degrees about Y gives w and y
    // of about 0.707.
    PortableSinCos(degrees * kDegToRad * 0.5f, sine, cosine);
    const Vector3 unit = glm::normalize(axis) * sine;
    return Quaternion(cosine, unit.x, unit.y, unit.z);
}

Quaternion EulerToQuaternion(const Vector3& degrees) {
    const Quaternion qx = AngleAxis(degrees.x, {1, 0, 0});
    const Quaternion qy = AngleAxis(degrees.y, {0, 1, 0});
    const Quaternion qz = AngleAxis(degrees.z, {0, 0, 1});
    return qy * qx * qz;
}

float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input: -90 stays -90 and then becomes 270, while 725 gives 5.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // fmod of a value just below zero can round back up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

Vector3 QuaternionToEuler(const Quaternion& rotation) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float m12 = m[2][1];
    // Rounding can push the element just past 1, where asin has no answer.
    const float sinX = glm::clamp(-m12, -1.0f, 1.0f);
    float x = PortableAsin(sinX);
    float y;
    float z;
    // Within about 0.26 degrees of straight up or down, the elements that yield yaw and roll
    // shrink towards zero and leave atan2 little but rounding noise.
    if (std::abs(sinX) < 0.99999f) {
        y = PortableAtan2(m[2][0], m[2][2]);
        z = PortableAtan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = PortableAtan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {WrapDegrees(x * kRadToDeg), WrapDegrees(y * kRadToDeg), WrapDegrees(z * kRadToDeg)};
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates e^-x without calling exp: x = 1 gives 1 / 2.715, about 0.368.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 change = current - target;
    const Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    Vector3 output = target + (change + temp) * exp;
    // Never pass the target.
    if (glm::dot(target - current, output - target) > 0.0f) {
        output = target;
        // output equals target by now, so the velocity becomes zero; the floor avoids 0/0.
        velocity = (output - target) / std::max(deltaTime, 1e-6f);
    }
    return output;
}

}  // namespace engine

/*
 * Copies vectors, rotations and placements between glm and Bullet component by component, without
 * changing axes or units.
 */
#pragma once

#include <LinearMath/btTransform.h>

#include "platform/core/Math.h"

namespace engine {

/// Conversions between the engine's glm types and Bullet's.
inline btVector3 ToBullet(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBullet(const Quaternion& q) {
    // Bullet takes w last, while the engine's constructor takes it first; the identity (1, 0, 0,
    // 0) becomes (0, 0, 0, 1).
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBullet(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}
inline Vector3 FromBullet(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline Quaternion FromBullet(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

}  // namespace engine

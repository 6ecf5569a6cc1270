#pragma once

#include "platform/core/Math.h"

namespace engine {

class Collider;

/// What a ray or sweep query hit.
struct RaycastHit {
    Collider* collider = nullptr;
    /// World point of contact.
    Vector3 point{0.0f};
    /// World surface normal at the contact, unit length.
    Vector3 normal{0.0f};
    /// World units travelled from the query's origin.
    float distance = 0.0f;
};

}  // namespace engine

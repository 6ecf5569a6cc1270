#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"

class btCollisionShape;

namespace engine {

class Collider;

/// The scaled geometry of one collider, compared step to step to see when Bullet's
/// shape must be rebuilt.
struct ShapeDescription {
    enum class Kind { Box, Hull };

    Kind kind = Kind::Box;
    /// World units (box only).
    Vector3 halfExtents{0.0f};
    /// Hull points in the collider object's rotated but unscaled frame, about `center` (hull only).
    std::vector<Vector3> points;

    bool operator==(const ShapeDescription& other) const = default;

    /// The shape of `collider` at its object's current world scale; false when it has none
    /// (a mesh collider without points).
    static bool Describe(const Collider& collider, ShapeDescription& out);
    std::unique_ptr<btCollisionShape> Build() const;
};

}  // namespace engine

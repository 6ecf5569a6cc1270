#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace engine {

/// The convex hull of `points`, offset by `center` and scaled with its object.
/// Without points it takes no part.
class MeshCollider : public ComponentOf<MeshCollider, Collider> {
public:
    /// Hull points in the object's own coordinates.
    std::vector<Vector3> points;

    Shape ShapeKind() const override { return Shape::Hull; }
};

}  // namespace engine

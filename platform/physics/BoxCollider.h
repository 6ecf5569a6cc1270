#pragma once

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace engine {

/// A box around `center`, scaled with its object.
class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    /// Edge lengths in the object's own coordinates.
    Vector3 size{1.0f};

    Shape ShapeKind() const override { return Shape::Box; }
};

}  // namespace engine

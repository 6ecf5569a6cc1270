#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Rigidbody;

/// A collision shape on an object. Solid colliders belong to the nearest body above them
/// (or are static without one); trigger colliders only report contacts.
class Collider : public Component {
public:
    /// Offset of the shape, in the collider object's own (scaled) coordinates.
    Vector3 center{0.0f};
    /// A trigger volume: reports contacts, never pushes.
    bool isTrigger = false;

    void OnEnable() override;
    void OnDisable() override;

    /// The Rigidbody on this object or the nearest ancestor, or null (a static collider).
    Rigidbody* AttachedRigidbody() const;

    /// Which concrete collider this is, so the physics step needs no type lookup.
    enum class Shape { None, Box, Hull };
    virtual Shape ShapeKind() const { return Shape::None; }
};

}  // namespace engine

#pragma once

#include <LinearMath/btVector3.h>

namespace engine {

/// A sphere swept along a segment against one of Bullet's boxes, worked out exactly: the box as Bullet's
/// sweeps see it, its inner box (`inner`: half extents less the margin) grown by its margin on every
/// side, so edges and corners are rounded. Everything is in the box's own frame.
struct SphereSweepHit {
    /// Of the segment, 0..1, where the sphere first touches the box.
    btScalar fraction = 1.0f;
    /// On the box's surface, and the box's outward normal there.
    btVector3 point{0.0f, 0.0f, 0.0f};
    btVector3 normal{0.0f, 0.0f, 0.0f};
};

/// Whether a sphere at `center` already touches or is inside the box.
bool SphereTouchesBox(const btVector3& center, btScalar radius, const btVector3& inner, btScalar margin);

/// The first touch of a sphere moved from `from` by `motion` (a sphere that starts touching the box is
/// the caller's to leave out first). False when the segment passes the box by.
bool SweepSphereAtBox(const btVector3& from, const btVector3& motion, btScalar radius, const btVector3& inner,
                      btScalar margin, SphereSweepHit& hit);

}  // namespace engine

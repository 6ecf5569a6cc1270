#include "platform/physics/SphereSweep.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The entering root of |m + t d|² = r² on 0..1, where m is the start less the sphere's centre.
bool EnterSphere(const btVector3& m, const btVector3& d, btScalar r, btScalar& t) {
    const btScalar a = d.dot(d);
    const btScalar b = m.dot(d);
    const btScalar c = m.dot(m) - r * r;
    if (a <= 0.0f || (c > 0.0f && b > 0.0f)) {
        return false;
    }
    const btScalar discriminant = b * b - a * c;
    if (discriminant < 0.0f) {
        return false;
    }
    const btScalar root = std::max((-b - std::sqrt(discriminant)) / a, btScalar(0.0f));
    if (root > 1.0f) {
        return false;
    }
    t = root;
    return true;
}

// The first touch of a moving point on the capsule round the box's edge along `axis`, which lies at
// `corner` on the two other axes and runs over -inner..inner along its own.
bool EnterEdge(const btVector3& p, const btVector3& d, btScalar r, const btVector3& inner, int axis,
               const btVector3& corner, btScalar& t) {
    bool found = false;
    btScalar best = 1.0f;
    const int i = (axis + 1) % 3;
    const int j = (axis + 2) % 3;
    // Its round side: a circle in the plane across the axis.
    const btScalar mi = p[i] - corner[i];
    const btScalar mj = p[j] - corner[j];
    const btScalar a = d[i] * d[i] + d[j] * d[j];
    const btScalar b = mi * d[i] + mj * d[j];
    const btScalar c = mi * mi + mj * mj - r * r;
    if (a > 0.0f && !(c > 0.0f && b > 0.0f)) {
        const btScalar discriminant = b * b - a * c;
        if (discriminant >= 0.0f) {
            const btScalar root = std::max((-b - std::sqrt(discriminant)) / a, btScalar(0.0f));
            const btScalar along = p[axis] + root * d[axis];
            if (root <= 1.0f && along >= -inner[axis] && along <= inner[axis]) {
                found = true;
                best = root;
            }
        }
    }
    // Its two round ends, the box's corners.
    for (const btScalar end : {-inner[axis], inner[axis]}) {
        btVector3 centre = corner;
        centre[axis] = end;
        btScalar root = 0.0f;
        if (EnterSphere(p - centre, d, r, root) && (!found || root < best)) {
            found = true;
            best = root;
        }
    }
    t = best;
    return found;
}

btVector3 ClosestInBox(const btVector3& point, const btVector3& inner) {
    btVector3 closest;
    for (int axis = 0; axis < 3; ++axis) {
        closest[axis] = std::clamp(point[axis], -inner[axis], inner[axis]);
    }
    return closest;
}

}  // namespace

bool SphereTouchesBox(const btVector3& center, btScalar radius, const btVector3& inner, btScalar margin) {
    const btScalar reach = radius + margin;
    return (center - ClosestInBox(center, inner)).length2() <= reach * reach;
}

bool SweepSphereAtBox(const btVector3& from, const btVector3& motion, btScalar radius, const btVector3& inner,
                      btScalar margin, SphereSweepHit& hit) {
    const btScalar reach = radius + margin;
    // First the box grown by the reach on every side, its corners square.
    btScalar enter = 0.0f;
    btScalar leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar low = -inner[axis] - reach;
        const btScalar high = inner[axis] + reach;
        if (motion[axis] == 0.0f) {
            if (from[axis] < low || from[axis] > high) {
                return false;
            }
            continue;
        }
        btScalar near = (low - from[axis]) / motion[axis];
        btScalar far = (high - from[axis]) / motion[axis];
        if (near > far) {
            std::swap(near, far);
        }
        enter = std::max(enter, near);
        leave = std::min(leave, far);
        if (enter > leave) {
            return false;
        }
    }
    // Where it enters: beyond the inner box on one axis is a flat face; on two, an edge's rounding; on
    // three, a corner's, which the three edges meeting there cover.
    const btVector3 entry = from + motion * enter;
    int outside[3];
    int count = 0;
    btVector3 corner(0.0f, 0.0f, 0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        if (entry[axis] < -inner[axis] || entry[axis] > inner[axis]) {
            outside[count++] = axis;
            corner[axis] = entry[axis] < 0.0f ? -inner[axis] : inner[axis];
        }
    }
    btScalar t = enter;
    if (count >= 2) {
        bool found = false;
        btScalar best = 1.0f;
        for (int axis = 0; axis < 3; ++axis) {
            const bool along = count == 3 || (axis != outside[0] && axis != outside[1]);
            btScalar root = 0.0f;
            if (along && EnterEdge(from, motion, reach, inner, axis, corner, root) &&
                (!found || root < best)) {
                found = true;
                best = root;
            }
        }
        if (!found) {
            return false;
        }
        t = best;
    }
    const btVector3 centre = from + motion * t;
    const btVector3 closest = ClosestInBox(centre, inner);
    btVector3 normal = centre - closest;
    const btScalar length = normal.length();
    if (length > 0.0f) {
        normal /= length;
    } else {
        normal.setZero();
        normal[count > 0 ? outside[0] : 1] = 1.0f;
    }
    hit.fraction = t;
    hit.normal = normal;
    hit.point = closest + normal * margin;
    return true;
}

}  // namespace engine

#pragma once

#include "platform/core/Math.h"

namespace engine {

/// An axis-aligned rectangle, origin top-left, y down (screen pixels or canvas units).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    /// True for a point on the rectangle or inside it.
    bool Contains(Vector2 point) const {
        return point.x >= x && point.y >= y && point.x <= x + width && point.y <= y + height;
    }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// No area (a zero or negative side).
    bool Empty() const { return width <= 0.0f || height <= 0.0f; }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine

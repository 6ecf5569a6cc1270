#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Math.h"

/// The side a slider comes from, and so the way it moves.
enum class MovingDirection : std::int32_t {
    Left = 0,
    Right = 1,
    ForWard = 2,
    BackWard = 3,
};

/// The way a slider moving in `direction` travels, one unit long along x or z; it starts on the
/// opposite side of the spawn point.
inline engine::Vector3 TravelOf(MovingDirection direction) {
    static constexpr std::array<engine::Vector3, 4> kTravel{{
        {0.0f, 0.0f, 1.0f},   // Left
        {0.0f, 0.0f, -1.0f},  // Right
        {-1.0f, 0.0f, 0.0f},  // ForWard
        {1.0f, 0.0f, 0.0f},   // BackWard
    }};
    const auto index = static_cast<std::size_t>(direction);
    return index < kTravel.size() ? kTravel[index] : kTravel[0];
}

#pragma once

#include <cstdint>

/// The side a slider comes from, and so the way it moves.
enum class MovingDirection : std::int32_t {
    Left = 0,
    Right = 1,
    ForWard = 2,
    BackWard = 3,
};

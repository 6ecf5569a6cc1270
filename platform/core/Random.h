#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

/// The engine's one random generator (PCG32), seedable, identical on every platform.
class Random {
public:
    static void InitState(std::uint64_t seed);
    /// Uniform real in [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    /// Uniform real in [0, 1], both ends included.
    static float Value();
    /// Uniform point inside the unit sphere.
    static Vector3 InsideUnitSphere();
    /// Next raw 32 bits.
    static std::uint32_t NextUInt();
};

}  // namespace engine

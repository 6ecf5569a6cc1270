#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

/// One random stream (PCG32), seedable, identical on every platform.
class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed) { Seed(seed); }
    void Seed(std::uint64_t seed);
    /// Uniform real in [min, max], both ends included.
    float Range(float min, float max);
    /// Uniform integer in [min, max); returns min when max <= min.
    int Range(int min, int max);
    /// Uniform real in [0, 1], both ends included.
    float Value();
    /// Uniform point inside the unit sphere.
    Vector3 InsideUnitSphere();
    /// Next raw 32 bits.
    std::uint32_t NextUInt();

private:
    std::uint64_t state_ = 0;
};

/// The run's random stream: the course (sliders, their speeds, coins) and nothing else draws from it,
/// so a run is a pure function of its seed and its taps.
class Random {
public:
    static void InitState(std::uint64_t seed);
    static float Range(float min, float max);
    static int Range(int min, int max);
    static float Value();
    static Vector3 InsideUnitSphere();
    static std::uint32_t NextUInt();
};

/// The stream for everything that does not change a run: rewards, shakes, the screens' flourishes.
class CosmeticRandom {
public:
    static void InitState(std::uint64_t seed);
    static float Range(float min, float max);
    static int Range(int min, int max);
    static Vector3 InsideUnitSphere();
    static std::uint32_t NextUInt();
};

}  // namespace engine

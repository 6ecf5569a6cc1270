#pragma once

#include <cstddef>

namespace engine {

/// The master bus's soft limiter: samples up to kThreshold pass unchanged, louder ones bend smoothly
/// towards kCeiling and never reach it, so effects stacked on the music never clip.
class MasterLimiter {
public:
    static constexpr float kThreshold = 0.8f;
    /// Below full scale with room for the rounding to 16 bits.
    static constexpr float kCeiling = 0.98f;

    /// Limits interleaved float samples in place. Memoryless, so it is the same on every buffer.
    static void Process(float* samples, std::size_t count);
};

}  // namespace engine

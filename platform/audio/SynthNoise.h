#pragma once

#include <cstdint>

namespace engine {

/// White noise from its own xorshift generator: the same seed gives the same samples everywhere.
class SynthNoise {
public:
    explicit SynthNoise(std::uint32_t seed = 1) : state_(seed == 0 ? 0x9E3779B9u : seed) {}

    /// Next sample, uniform in [-1, 1).
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    std::uint32_t state_;
};

}  // namespace engine

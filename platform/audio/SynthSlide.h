#pragma once

namespace engine {

/// A pitch that moves from one frequency to another (Hz) over time seconds, then stays.
struct SynthSlide {
    float from = 440.0f;
    float to = 440.0f;
    float time = 0.0f;
    /// Exponential slides move evenly in musical pitch; linear ones evenly in Hz.
    bool exponential = true;

    /// Frequency t seconds after the start.
    float At(float t) const;
};

}  // namespace engine

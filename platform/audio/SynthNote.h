#pragma once

namespace engine {

/// One note on a beat grid.
struct SynthNote {
    /// Start, in beats from the beginning.
    double beat = 0.0;
    /// How long it is held, in beats.
    double beats = 1.0;
    /// MIDI note number: 60 = middle C, 69 = A 440 Hz.
    int midi = 60;
    /// Loudness multiplier, 0..1.
    float velocity = 1.0f;
};

}  // namespace engine

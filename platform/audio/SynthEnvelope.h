#pragma once

#include <vector>

namespace engine {

/// Attack–decay–sustain–release level of a note, 0..1; times in seconds. With exponential curves the
/// decay and release fall like a plucked or struck sound and still reach exactly 0 at their ends.
struct SynthEnvelope {
    float attack = 0.005f;
    float decay = 0.1f;
    /// Level held after the decay while the note is held.
    float sustain = 0.7f;
    float release = 0.1f;
    bool exponential = true;

    /// A struck sound: a short attack, then a fall to silence over decay seconds.
    static SynthEnvelope Percussive(float attack, float decay) { return {attack, decay, 0.0f, 0.0f, true}; }

    /// Level t seconds into a note that is still held.
    float Held(float t) const;
    /// Level t seconds after the note starts, for a note held gate seconds.
    float Level(float t, float gate) const;
    /// Seconds from the start until the level is 0 for good.
    float Length(float gate) const;
    /// Level at every frame from the start to Length(gate); matches Level() but costs no exp per frame.
    std::vector<float> Levels(float gate, int sampleRate) const;
};

}  // namespace engine

/*
 * Computes a note's level from its attack, decay, sustain and release, for one moment or for a
 * whole note. Level follows Held up to the gate, then scales the release by the level reached
 * there, so a note let go early does not jump. Levels builds the same curve segment by segment. A
 * sustain of zero or less marks a struck sound, which ignores gate and release.
 */
#include "platform/audio/SynthEnvelope.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kFloor = 0.001f;
constexpr float kFallRate = 6.9077553f;  // ln(1 / kFloor)

// An exponential fall of 60 dB over x = 0..1, shifted and scaled to hit 1 at 0 and exactly 0 at 1.
float Fall(float x, bool exponential) {
    // Past the end the result stays 0, which is how Held settles on sustain after the decay.
    x = std::clamp(x, 0.0f, 1.0f);
    if (!exponential) {
        return 1.0f - x;
    }
    // Most of the fall comes early: x = 0.5 already gives about 0.031.
    return (std::exp(-kFallRate * x) - kFloor) / (1.0f - kFloor);
}

}  // namespace

float SynthEnvelope::Held(float t) const {
    if (t < 0.0f) {
        return 0.0f;
    }
    // With an attack of 0 this branch is not taken, as t is at least 0 here, so nothing is divided
    // by zero.
    if (t < attack) {
        return t / attack;
    }
    const float sinceAttack = t - attack;
    if (sustain <= 0.0f && sinceAttack >= decay) {
        return 0.0f;
    }
    if (decay <= 0.0f) {
        return sustain;
    }
    return sustain + (1.0f - sustain) * Fall(sinceAttack / decay, exponential);
}

float SynthEnvelope::Level(float t, float gate) const {
    if (t < 0.0f) {
        return 0.0f;
    }
    if (t < gate || sustain <= 0.0f) {
        return Held(t);
    }
    if (release <= 0.0f) {
        return 0.0f;
    }
    // With attack 0.1 and gate 0.05 the release starts from 0.5, not from 1 or sustain.
    return Held(gate) * Fall((t - gate) / release, exponential);
}

float SynthEnvelope::Length(float gate) const {
    if (sustain <= 0.0f) {
        return attack + decay;
    }
    return std::max(gate, 0.0f) + release;
}

std::vector<float> SynthEnvelope::Levels(float gate, int sampleRate) const {
    const float rate = static_cast<float>(sampleRate);
    const auto frames = static_cast<std::size_t>(std::ceil(Length(gate) * rate));
    std::vector<float> levels(frames);
    // First frame at or after a time, capped to the buffer: 0.005 s at 44100 Hz is 220.5 frames,
    // so frame 221.
    auto frameAt = [&](float seconds) {
        return std::min(frames, static_cast<std::size_t>(std::ceil(std::max(seconds, 0.0f) * rate)));
    };
    // A falling segment from top at segmentStart to bottom over length seconds; the exponential advances
    // by one constant factor per frame instead of an exp call.
    auto fall = [&](std::size_t begin, std::size_t end, float segmentStart, float length, float top,
                    float bottom) {
        if (begin >= end) {
            return;
        }
        // A segment seldom starts exactly on a frame, so its first frame is already slightly into
        // the fall.
        const float x0 = (static_cast<float>(begin) / rate - segmentStart) / length;
        const float step = 1.0f / (length * rate);
        // Kept in double because rounding errors build up over the repeated multiplication.
        double e = std::exp(-static_cast<double>(kFallRate) * x0);
        const double factor = std::exp(-static_cast<double>(kFallRate) * step);
        for (std::size_t i = begin, k = 0; i < end; ++i, ++k, e *= factor) {
            const float x = exponential ? static_cast<float>((e - kFloor) / (1.0 - kFloor))
                                        : 1.0f - (x0 + static_cast<float>(k) * step);
            levels[i] = bottom + (top - bottom) * std::max(0.0f, x);
        }
    };
    const bool held = sustain > 0.0f;
    const std::size_t gateFrame = held ? frameAt(gate) : frames;
    const std::size_t attackEnd = std::min(frameAt(attack), gateFrame);
    for (std::size_t i = 0; i < attackEnd; ++i) {
        levels[i] = static_cast<float>(i) / rate / attack;
    }
    // Keeps attackEnd <= decayEnd <= gateFrame; when the gate falls within the attack, the decay
    // and hold ranges are empty.
    const std::size_t decayEnd = std::max(attackEnd, std::min(frameAt(attack + decay), gateFrame));
    if (decay > 0.0f) {
        fall(attackEnd, decayEnd, attack, decay, 1.0f, std::max(sustain, 0.0f));
    }
    for (std::size_t i = decayEnd; i < gateFrame; ++i) {
        levels[i] = held ? sustain : 0.0f;
    }
    if (held && release > 0.0f) {
        fall(gateFrame, frames, gate, release, Held(gate), 0.0f);
    }
    return levels;
}

}  // namespace engine

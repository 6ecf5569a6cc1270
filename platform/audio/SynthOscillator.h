#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio/SynthNoise.h"

namespace engine {

/// Basic wave shapes; Noise ignores the frequency.
enum class SynthWaveform { Sine, Square, Saw, Triangle, Noise };

/// A phase-accumulating oscillator; the phase carries over between calls, so the pitch can glide.
/// Square and saw are band-limited (PolyBLEP) to keep high notes free of aliasing hiss.
class SynthOscillator {
public:
    /// duty: fraction of the period the square is high (0.5 = square, 0.125–0.25 = thin pulse).
    SynthOscillator(SynthWaveform waveform, int sampleRate, float duty = 0.5f, std::uint32_t noiseSeed = 1);

    /// Next sample in -1..1 at frequencyHz. Inline: it runs once per sample of every note.
    float Next(float frequencyHz) {
        const double dt = std::clamp(static_cast<double>(frequencyHz * inverseRate_), 0.0, 0.5);
        const double t = phase_;
        double value = 0.0;
        switch (waveform_) {
            case SynthWaveform::Sine:
                value = std::sin(static_cast<float>(6.283185307179586 * t));
                break;
            case SynthWaveform::Square: {
                double falling = t - duty_;
                if (falling < 0.0) {
                    falling += 1.0;
                }
                // The offset term re-centres thin pulses so they carry no DC.
                value =
                    (t < duty_ ? 1.0 : -1.0) + PolyBlep(t, dt) - PolyBlep(falling, dt) + 1.0 - 2.0 * duty_;
                break;
            }
            case SynthWaveform::Saw:
                value = 2.0 * t - 1.0 - PolyBlep(t, dt);
                break;
            case SynthWaveform::Triangle:
                value = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
                break;
            case SynthWaveform::Noise:
                value = noise_.Next();
                break;
        }
        phase_ += dt;
        if (phase_ >= 1.0) {
            phase_ -= 1.0;
        }
        return static_cast<float>(value);
    }

private:
    /// Smooths a step at phase 0 over one sample on each side.
    static double PolyBlep(double t, double dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }

    SynthWaveform waveform_;
    float inverseRate_;
    float duty_;
    /// Fraction of the period, 0..1.
    double phase_ = 0.0;
    SynthNoise noise_;
};

}  // namespace engine

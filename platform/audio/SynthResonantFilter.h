#pragma once

namespace engine {

/// A 12 dB/octave state-variable filter with resonance; stays stable while its cutoff moves.
class SynthResonantFilter {
public:
    enum class Mode { LowPass, BandPass, HighPass };

    /// resonance: the filter's Q; 0.707 is flat, 2–8 rings around the cutoff (low- and high-pass gain
    /// there is Q; band-pass gain there is 1, with a narrower band for higher Q).
    SynthResonantFilter(Mode mode, float cutoffHz, float resonance, int sampleRate);

    /// Moves the cutoff (Hz), e.g. for a sweep; keeps the filter's state.
    void SetCutoff(float cutoffHz);
    /// Filters one sample.
    float Process(float x);

private:
    Mode mode_;
    float damping_;
    float sampleRate_;
    float a1_ = 0.0f;
    float a2_ = 0.0f;
    float a3_ = 0.0f;
    float state1_ = 0.0f;
    float state2_ = 0.0f;
};

}  // namespace engine

#include "platform/audio/SynthResonantFilter.h"

#include <algorithm>
#include <cmath>

namespace engine {

SynthResonantFilter::SynthResonantFilter(Mode mode, float cutoffHz, float resonance, int sampleRate)
    : mode_(mode), damping_(1.0f / std::max(resonance, 0.1f)), sampleRate_(static_cast<float>(sampleRate)) {
    SetCutoff(cutoffHz);
}

void SynthResonantFilter::SetCutoff(float cutoffHz) {
    // Trapezoidal integration keeps the response right up to just below Nyquist.
    const float clamped = std::clamp(cutoffHz, 10.0f, 0.49f * sampleRate_);
    const float g = std::tan(3.14159265f * clamped / sampleRate_);
    a1_ = 1.0f / (1.0f + g * (g + damping_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

float SynthResonantFilter::Process(float x) {
    const float v3 = x - state2_;
    const float v1 = a1_ * state1_ + a2_ * v3;
    const float v2 = state2_ + a2_ * state1_ + a3_ * v3;
    state1_ = 2.0f * v1 - state1_;
    state2_ = 2.0f * v2 - state2_;
    switch (mode_) {
        case Mode::LowPass:
            return v2;
        case Mode::BandPass:
            // Scaled to unity at the cutoff, so resonance narrows the band without making it louder.
            return damping_ * v1;
        case Mode::HighPass:
            break;
    }
    return x - damping_ * v1 - v2;
}

}  // namespace engine

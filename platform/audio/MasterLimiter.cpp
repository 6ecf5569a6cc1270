/*
 * Rounds off float samples above a threshold along a tanh curve, one sample at a time.
 */
#include "platform/audio/MasterLimiter.h"

#include <cmath>

namespace engine {

void MasterLimiter::Process(float* samples, std::size_t count) {
    constexpr float knee = kCeiling - kThreshold;
    for (std::size_t i = 0; i < count; ++i) {
        const float x = samples[i];
        const float magnitude = std::fabs(x);
        if (magnitude > kThreshold) {
            // The curve leaves the threshold with slope 1, so there is no corner; 1.0 comes out
            // near 0.945.
            samples[i] = std::copysign(kThreshold + knee * std::tanh((magnitude - kThreshold) / knee), x);
        } else if (!(magnitude <= kThreshold)) {
            samples[i] = 0.0f;  // not a number
        }
    }
}

}  // namespace engine

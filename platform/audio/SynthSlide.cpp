/*
 * Evaluates a pitch glide at one moment, holding the end values outside it.
 */
#include "platform/audio/SynthSlide.h"

#include <cmath>

namespace engine {

float SynthSlide::At(float t) const {
    if (time <= 0.0f || t >= time) {
        return to;
    }
    if (t <= 0.0f) {
        return from;
    }
    const float x = t / time;
    if (exponential && from > 0.0f && to > 0.0f) {
        // Halfway from 220 to 880 this gives 440; the linear formula gives 550.
        return from * std::pow(to / from, x);
    }
    return from + (to - from) * x;
}

}  // namespace engine

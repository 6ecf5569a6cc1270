/*
 * Turns a cutoff frequency into the filter's per-sample smoothing factor: 1000 Hz at 44100 Hz
 * gives about 0.133.
 */
#include "platform/audio/SynthOnePole.h"

#include <algorithm>
#include <cmath>

namespace engine {

SynthOnePole::SynthOnePole(Mode mode, float cutoffHz, int sampleRate)
    : mode_(mode),
      coefficient_(1.0f - std::exp(-6.2831853f * std::max(cutoffHz, 0.0f) / static_cast<float>(sampleRate))) {
}

}  // namespace engine

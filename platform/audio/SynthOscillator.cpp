/*
 * Prepares an oscillator, keeping duty within 0.01 to 0.99 so that a square has both a high and a
 * low part.
 */
#include "platform/audio/SynthOscillator.h"

#include <algorithm>

namespace engine {

SynthOscillator::SynthOscillator(SynthWaveform waveform, int sampleRate, float duty, std::uint32_t noiseSeed)
    : waveform_(waveform),
      inverseRate_(1.0f / static_cast<float>(sampleRate)),
      duty_(std::clamp(duty, 0.01f, 0.99f)),
      noise_(noiseSeed) {}

}  // namespace engine

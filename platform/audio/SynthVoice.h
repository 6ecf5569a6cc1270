#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/SynthEnvelope.h"
#include "platform/audio/SynthOscillator.h"
#include "platform/audio/SynthResonantFilter.h"
#include "platform/audio/SynthSlide.h"

namespace engine {

/// One instrument: oscillator(s), pitch glide and vibrato, envelope, filters. Renders single notes.
struct SynthVoice {
    SynthWaveform waveform = SynthWaveform::Square;
    /// Pulse width of square waves, 0..1.
    float duty = 0.5f;
    SynthEnvelope envelope;
    /// Peak amplitude, 0..1.
    float volume = 0.5f;
    /// A second oscillator this many cents above the first, for width and shimmer; 0 = none.
    float detuneCents = 0.0f;
    /// Pitch wobble: rate in Hz and depth in cents.
    float vibratoHz = 0.0f;
    float vibratoCents = 0.0f;
    /// The note starts at this multiple of its pitch and glides to it over slideTime seconds
    /// (above 1 drops like a kick drum, below 1 rises like a jump).
    float slideFrom = 1.0f;
    float slideTime = 0.0f;
    /// Resonant filter; a cutoff of 0 turns it off.
    SynthResonantFilter::Mode filterMode = SynthResonantFilter::Mode::LowPass;
    float filterHz = 0.0f;
    float resonance = 0.707f;
    /// One-pole high-pass cutoff in Hz; 0 turns it off.
    float highPassHz = 0.0f;
    std::uint32_t noiseSeed = 1;

    /// Mono samples of one note at frequencyHz held for gate seconds, until the envelope ends.
    std::vector<float> Render(float frequencyHz, float gate, int sampleRate) const;
    /// The same with an explicit pitch curve (slideFrom and slideTime are not used).
    std::vector<float> Render(const SynthSlide& pitch, float gate, int sampleRate) const;
};

}  // namespace engine

/*
 * Renders a note by taking the envelope's levels and multiplying each one by an oscillator sample.
 * For every frame the pitch curve and vibrato set the frequency, then the sample passes the
 * resonant filter, the high-pass and the volume. Oscillators and filters are local to Render, so
 * notes share no phase or filter state.
 */
#include "platform/audio/SynthVoice.h"

#include <cmath>

#include "platform/audio/SynthOnePole.h"

namespace engine {

namespace {

// ln(2) / 1200: multiplying by 1 + cents × this is within 0.01 % of 2^(cents/1200) for vibrato depths.
constexpr float kCentToRatio = 0.000577623f;

}  // namespace

std::vector<float> SynthVoice::Render(float frequencyHz, float gate, int sampleRate) const {
    return Render(SynthSlide{frequencyHz * slideFrom, frequencyHz, slideTime, true}, gate, sampleRate);
}

std::vector<float> SynthVoice::Render(const SynthSlide& pitch, float gate, int sampleRate) const {
    // The envelope decides the note's length; its levels are overwritten in place by the finished
    // samples.
    std::vector<float> out = envelope.Levels(gate, sampleRate);
    const std::size_t frames = out.size();
    SynthOscillator main(waveform, sampleRate, duty, noiseSeed);
    // An odd multiplier plus one yields a seed that differs from noiseSeed for every value.
    SynthOscillator second(waveform, sampleRate, duty, noiseSeed * 2654435761u + 1u);
    SynthOscillator vibrato(SynthWaveform::Sine, sampleRate);
    SynthResonantFilter filter(filterMode, filterHz, resonance, sampleRate);
    SynthOnePole highPass(SynthOnePole::Mode::HighPass, highPassHz, sampleRate);
    const float detuneRatio = std::exp2(detuneCents / 1200.0f);
    const float inverseRate = 1.0f / static_cast<float>(sampleRate);
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) * inverseRate;
        float frequency = t < pitch.time ? pitch.At(t) : pitch.to;
        if (vibratoCents != 0.0f) {
            frequency *= 1.0f + vibrato.Next(vibratoHz) * vibratoCents * kCentToRatio;
        }
        float x = main.Next(frequency);
        if (detuneCents != 0.0f) {
            // Halving the sum keeps the pair within the range of a single oscillator.
            x = 0.5f * (x + second.Next(frequency * detuneRatio));
        }
        if (filterHz > 0.0f) {
            x = filter.Process(x);
        }
        if (highPassHz > 0.0f) {
            x = highPass.Process(x);
        }
        out[i] *= x * volume;
    }
    return out;
}

}  // namespace engine

/*
 * Sums mono notes into one interleaved buffer, shapes its loudness and gives it away as a clip.
 * Add does not limit the sum, so SoftLimit and Normalize belong after the last Add. Once TakeClip
 * has moved the buffer out, a looping mixer has no length left and ignores further notes, while a
 * non-looping one grows again.
 */
#include "platform/audio/SynthMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

SynthMixer::SynthMixer(int frames, int channels, int sampleRate, bool loop)
    : channels_(std::clamp(channels, 1, 2)),
      sampleRate_(sampleRate),
      loop_(loop),
      samples_(static_cast<std::size_t>(std::max(frames, 0)) * static_cast<std::size_t>(channels_)) {}

void SynthMixer::Add(const std::vector<float>& mono, long startFrame, float gain, float pan) {
    if (mono.empty()) {
        return;
    }
    const auto length = static_cast<long>(mono.size());
    long frames = Frames();
    if (!loop_ && startFrame + length > frames) {
        frames = std::max(0L, startFrame) + length;
        samples_.resize(static_cast<std::size_t>(frames * channels_));
    }
    // An empty loop has nowhere to wrap to, and the modulo below would divide by zero.
    if (frames == 0) {
        return;
    }
    pan = std::clamp(pan, -1.0f, 1.0f);
    // A centred note keeps full gain on both sides, and panning only lowers the far side: pan 0.5
    // gives left half the gain and right all of it.
    const float left = gain * std::min(1.0f, 1.0f - pan);
    const float right = gain * std::min(1.0f, 1.0f + pan);
    // Copies in runs that do not cross the end, wrapping to the start between runs when looping.
    long source = 0;
    // The remainder of a negative number is negative in C++, hence the added length: start -10 in
    // a 100-frame loop becomes frame 90.
    long frame = loop_ ? ((startFrame % frames) + frames) % frames : startFrame;
    if (frame < 0) {
        // Without a loop, the part of the note before frame 0 is skipped.
        source = -frame;
        frame = 0;
    }
    while (source < length) {
        // A 250-sample note from frame 90 of a 100-frame loop goes in as runs of 10, 100, 100 and
        // 40, overlapping itself.
        const long run = std::min(length - source, frames - frame);
        const float* in = mono.data() + source;
        float* out = samples_.data() + frame * channels_;
        if (channels_ == 1) {
            for (long i = 0; i < run; ++i) {
                out[i] += in[i] * gain;
            }
        } else {
            for (long i = 0; i < run; ++i) {
                out[2 * i] += in[i] * left;
                out[2 * i + 1] += in[i] * right;
            }
        }
        source += run;
        frame = 0;
        // One run is enough here, because the buffer has already grown to hold the whole note.
        if (!loop_) {
            break;
        }
    }
}

void SynthMixer::SoftLimit(float threshold) {
    // A threshold of 1 would make the knee 0 and the division below invalid.
    threshold = std::clamp(threshold, 0.0f, 0.99f);
    const float knee = 1.0f - threshold;
    for (float& x : samples_) {
        const float magnitude = std::fabs(x);
        if (magnitude > threshold) {
            x = std::copysign(threshold + knee * std::tanh((magnitude - threshold) / knee), x);
        }
    }
}

void SynthMixer::Normalize(float peak) {
    const float current = Peak();
    if (current <= 0.0f) {
        return;
    }
    const float scale = peak / current;
    for (float& x : samples_) {
        x *= scale;
    }
}

float SynthMixer::Peak() const {
    float peak = 0.0f;
    for (float x : samples_) {
        peak = std::max(peak, std::fabs(x));
    }
    return peak;
}

std::shared_ptr<const AudioClip> SynthMixer::TakeClip(std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = sampleRate_;
    clip->channels = channels_;
    clip->samples = std::move(samples_);
    // A moved-from vector has unspecified contents; clearing it makes Frames() reliably 0.
    samples_.clear();
    return clip;
}

}  // namespace engine

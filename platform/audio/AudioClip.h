#pragma once

#include <string>
#include <vector>

namespace engine {

/// Sound data in memory: interleaved float samples in -1..1.
struct AudioClip {
    std::string name;
    /// Frames per second.
    int sampleRate = 44100;
    /// 1 (mono) or 2 (stereo, left first).
    int channels = 1;
    /// Interleaved samples; frames = samples.size() / channels.
    std::vector<float> samples;

    /// Duration in seconds.
    float Length() const {
        if (channels <= 0 || sampleRate <= 0) {
            return 0.0f;
        }
        return static_cast<float>(samples.size() / static_cast<std::size_t>(channels)) /
               static_cast<float>(sampleRate);
    }
};

}  // namespace engine

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

/// A float mix buffer that rendered notes are added into, then limited and turned into a clip.
class SynthMixer {
public:
    /// frames: length of the mix. With loop, sound running past the end continues at the start (a seamless
    /// loop); without, the mix grows to hold everything added.
    SynthMixer(int frames, int channels, int sampleRate, bool loop);

    /// Adds mono samples from startFrame on, at gain, placed by pan (-1 left, 0 centre, 1 right).
    void Add(const std::vector<float>& mono, long startFrame, float gain, float pan = 0.0f);
    /// Leaves samples up to threshold as they are and bends louder ones smoothly below 1.
    void SoftLimit(float threshold);
    /// Scales the mix so its largest magnitude is peak (nothing happens to silence).
    void Normalize(float peak);
    /// Largest sample magnitude.
    float Peak() const;

    int Frames() const { return static_cast<int>(samples_.size()) / channels_; }
    int SampleRate() const { return sampleRate_; }
    const std::vector<float>& Samples() const { return samples_; }
    /// Moves the mix into a clip; the mixer is empty afterwards.
    std::shared_ptr<const AudioClip> TakeClip(std::string name);

private:
    int channels_;
    int sampleRate_;
    bool loop_;
    std::vector<float> samples_;
};

}  // namespace engine

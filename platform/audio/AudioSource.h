#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Component.h"

namespace engine {

/// The engine's audio source component: one music clip plus overlapping one-shots,
/// under one mute flag. Plays nothing (and fails nothing) when no device is open.
class AudioSource : public ComponentOf<AudioSource> {
public:
    AudioSource() = default;
    /// A copy gets its own output.
    AudioSource(const AudioSource& other) : ComponentOf<AudioSource>(other) {}

    void SetClip(std::shared_ptr<const AudioClip> clip) { Output().SetClip(std::move(clip)); }
    void SetLoop(bool loop) { Output().SetLoop(loop); }
    void Play() { Output().Play(); }
    void Pause() { Output().Pause(); }
    void UnPause() { Output().UnPause(); }
    void Stop() { Output().Stop(); }
    bool IsPlaying() { return Output().IsPlaying(); }
    /// Seconds into the music clip.
    double Time() { return Output().MusicPosition(); }
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
        Output().PlayOneShot(std::move(clip), volumeScale);
    }
    /// Converts `clip` for the device now, so its first play costs nothing.
    void Prepare(const std::shared_ptr<const AudioClip>& clip) { Output().Prepare(clip); }
    /// The same for a clip to be played as music (on the game's device it needs nothing).
    void PrepareMusic(const std::shared_ptr<const AudioClip>& clip) { Output().PrepareMusic(clip); }
    void SetMute(bool mute) { Output().SetMute(mute); }
    bool Mute() { return Output().Mute(); }

    AudioOutput& Output() {
        if (!output_) {
            output_ = std::make_unique<AudioOutput>();
        }
        return *output_;
    }

private:
    std::unique_ptr<AudioOutput> output_;
};

}  // namespace engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

struct Mix_Chunk;

namespace engine {

/// One audio source: a music track (looping, pause, resume, exact position) and any number of
/// overlapping one-shot effects, under one mute flag. Does nothing while the AudioDevice is closed.
class AudioOutput {
public:
    AudioOutput() = default;
    /// Stops this output's music and effects.
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /// Sets the music clip (nullptr for none); stops the music.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    /// Whether the music starts over at its end; takes effect at once.
    void SetLoop(bool loop);
    /// Starts the music clip from its beginning.
    void Play();
    /// Holds the music where it is; only while playing.
    void Pause();
    /// Continues paused music from where it was held.
    void UnPause();
    /// Ends the music and rewinds it.
    void Stop();
    /// True while music plays (false when paused, stopped, ended or without a device).
    bool IsPlaying() const;
    /// Seconds into the music clip; constant while paused.
    double MusicPosition() const;

    /// Converts `clip` for the device now (when one is open), so its first play as an effect costs
    /// nothing.
    void Prepare(const std::shared_ptr<const AudioClip>& clip) {
        if (AudioDevice::IsOpen()) {
            Convert(clip);
        }
    }
    /// The same for a clip to be played as music. On a float stereo device at the clip's rate, which the
    /// game opens, music plays straight from the clip and needs nothing (a long track would take
    /// milliseconds and megabytes to copy).
    void PrepareMusic(const std::shared_ptr<const AudioClip>& clip);

    /// Plays a clip once on top of everything else at volumeScale (0..1); a null clip plays nothing.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale);

    /// Silences (true) or restores music and effects alike, including those already playing.
    void SetMute(bool mute);
    bool Mute() const { return muted_; }

    /// Clips converted for the device so far (failures included).
    std::size_t ConvertedClips() const { return converted_.size(); }
    /// Number of PlayOneShot calls with a clip, counted whether or not a device is open.
    int OneShotsStarted() const { return oneShotsStarted_; }
    /// Volume scale of the latest counted PlayOneShot, clamped to 0..1.
    float LastOneShotVolume() const { return lastOneShotVolume_; }

private:
    struct Converted {
        /// Keeps the clip alive so its address stays a valid key.
        std::shared_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
        /// The samples a chunk made straight from the clip plays (SDL_mixer does not own them).
        std::vector<float> samples;
    };

    /// Reads the device's format after it (re)opened.
    void QueryDevice();
    /// True when music can be mixed from the clip's own samples on this device.
    bool PlaysStraight(const AudioClip& clip) const;
    /// Writes `frames` frames of the clip from `firstFrame` as float stereo, unplayable samples silent.
    static void MixStraight(const AudioClip& clip, std::size_t firstFrame, std::size_t frames, float* out);
    /// The clip in the device's format, converted once; nullptr when it cannot play.
    Mix_Chunk* Convert(const std::shared_ptr<const AudioClip>& clip);
    void FreeConverted();
    /// Fills the device buffer with music; runs on the audio thread.
    static void MixMusic(void* self, unsigned char* stream, int len);

    std::map<const AudioClip*, Converted> converted_;
    int convertedGeneration_ = 0;
    std::shared_ptr<const AudioClip> musicClip_;

    // Shared with the audio thread.
    mutable std::mutex musicMutex_;
    const Mix_Chunk* musicChunk_ = nullptr;
    const AudioClip* musicStraight_ = nullptr;
    std::size_t musicBytePos_ = 0;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool loop_ = false;
    bool muted_ = false;
    int frameBytes_ = 4;
    std::uint16_t deviceFormat_ = 0;
    int deviceChannels_ = 2;
    int frequency_ = 44100;

    int oneShotsStarted_ = 0;
    float lastOneShotVolume_ = 0.0f;
};

}  // namespace engine

/*
 * Plays one music clip and overlapping one-shot effects through SDL_mixer. Music is pulled by the
 * audio thread through MixMusic, which reads state guarded by musicMutex_; effects are chunks
 * started on mixer channels, with a shared table recording which output started each. A clip
 * already in the device's rate and a simple layout is played as music straight from its samples,
 * while other music and the effects go through Convert, whose cache lasts until a new device
 * generation or destruction. Calls that reach the mixer first check that the device is open.
 */
#include "platform/audio/AudioOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/MixerLibrary.h"
#include "platform/audio/WavWriter.h"

namespace engine {

namespace {

// Only reached while a device is open, so the library is loaded.
const MixerLibrary& Mixer() {
    return *MixerLibrary::IfLoaded();
}

// The volume is the unmuted one, kept so that SetMute can restore it. An entry outlives its sound
// and is overwritten when the channel is next used.
struct ChannelUse {
    const AudioOutput* owner = nullptr;
    int volume = MIX_MAX_VOLUME;
};

// Which output started each mixer channel, so muting touches only that output's effects.
std::vector<ChannelUse> channelUses;

// With every channel busy, the pool doubles, to at least 8, and the first new channel is returned:
// with 8 in use it grows to 16 and gives channel 8. Passing -1 to AllocateChannels only asks for
// the count.
int FreeChannel() {
    int channel = Mixer().GroupAvailable(-1);
    if (channel == -1) {
        const int count = Mixer().AllocateChannels(-1);
        Mixer().AllocateChannels(std::max(8, count * 2));
        channel = count;
    }
    return channel;
}

int ToMixerVolume(float scale) {
    return static_cast<int>(std::lround(scale * MIX_MAX_VOLUME));
}

}  // namespace

AudioOutput::~AudioOutput() {
    // The mixer keeps its music hook even across closing and reopening the device.
    const MixerLibrary* mixer = MixerLibrary::IfLoaded();
    // Another output may have taken over the hook since this one played, and its music must not be
    // cut off.
    if (mixer != nullptr && mixer->GetMusicHookData() == this) {
        mixer->HookMusic(nullptr, nullptr);
    }
    // Freeing a chunk halts every channel still playing it.
    FreeConverted();
    // Owners are compared by address, and a later output could be created at this one's address.
    for (ChannelUse& use : channelUses) {
        if (use.owner == this) {
            use.owner = nullptr;
        }
    }
}

void AudioOutput::SetClip(std::shared_ptr<const AudioClip> clip) {
    Stop();
    {
        // Stopping alone is not enough: MixMusic reads the straight clip's sample count before it
        // checks whether music is playing. The pointer must be gone before the assignment below
        // can release the old clip.
        std::lock_guard lock(musicMutex_);
        musicStraight_ = nullptr;
    }
    musicClip_ = std::move(clip);
}

// Takes effect when the music next reaches its end, where MixMusic reads the flag.
void AudioOutput::SetLoop(bool loop) {
    std::lock_guard lock(musicMutex_);
    loop_ = loop;
}

// Restarts from the beginning, even if already playing. With no device, no clip or a failed
// conversion, the output ends up not playing.
void AudioOutput::Play() {
    const AudioClip* straight = nullptr;
    Mix_Chunk* chunk = nullptr;
    if (AudioDevice::IsOpen() && musicClip_ != nullptr) {
        // The clip is prepared before the lock is taken: converting can be slow and would hold up
        // the audio thread, and FreeConverted, which may run here, takes the same lock.
        QueryDevice();
        if (PlaysStraight(*musicClip_)) {
            straight = musicClip_.get();
        } else {
            chunk = Convert(musicClip_);
        }
    }
    {
        std::lock_guard lock(musicMutex_);
        musicChunk_ = chunk;
        musicStraight_ = straight;
        musicBytePos_ = 0;
        musicPlaying_ = chunk != nullptr || straight != nullptr;
        musicPaused_ = false;
    }
    if (chunk != nullptr || straight != nullptr) {
        // Hooked in last, so the first callback finds complete state. The mixer has a single music
        // hook, so this replaces another output's.
        Mixer().HookMusic(MixMusic, this);
    }
}

// Fills the cache ahead of time so that a later Play need not convert; a clip that plays straight
// needs no preparation.
void AudioOutput::PrepareMusic(const std::shared_ptr<const AudioClip>& clip) {
    if (!AudioDevice::IsOpen() || clip == nullptr) {
        return;
    }
    QueryDevice();
    if (!PlaysStraight(*clip)) {
        Convert(clip);
    }
}

void AudioOutput::Pause() {
    std::lock_guard lock(musicMutex_);
    if (musicPlaying_) {
        musicPaused_ = true;
    }
}

void AudioOutput::UnPause() {
    std::lock_guard lock(musicMutex_);
    musicPaused_ = false;
}

// Rewinds but leaves the hook in place; MixMusic then returns without writing.
void AudioOutput::Stop() {
    std::lock_guard lock(musicMutex_);
    musicPlaying_ = false;
    musicPaused_ = false;
    musicBytePos_ = 0;
}

bool AudioOutput::IsPlaying() const {
    std::lock_guard lock(musicMutex_);
    return musicPlaying_ && !musicPaused_;
}

double AudioOutput::MusicPosition() const {
    std::lock_guard lock(musicMutex_);
    // Whole frames mixed so far, in seconds: with 8-byte frames at 44.1 kHz, byte 352800 is frame
    // 44100, or 1 s. Returns to 0 when the music loops.
    return static_cast<double>(musicBytePos_ / static_cast<std::size_t>(frameBytes_)) / frequency_;
}

void AudioOutput::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (clip == nullptr) {
        return;
    }
    // Counted, and the volume noted, before the device is checked, so both change even when
    // nothing can be heard.
    ++oneShotsStarted_;
    lastOneShotVolume_ = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.0f, 1.0f) : 0.0f;
    Mix_Chunk* chunk = AudioDevice::IsOpen() ? Convert(clip) : nullptr;
    if (chunk == nullptr) {
        return;
    }
    const int channel = FreeChannel();
    if (channel < 0) {
        return;
    }
    if (static_cast<std::size_t>(channel) >= channelUses.size()) {
        channelUses.resize(static_cast<std::size_t>(channel) + 1);
    }
    const int volume = ToMixerVolume(lastOneShotVolume_);
    // Stores the real volume even while muted, so that unmuting brings back an effect started in
    // silence.
    channelUses[static_cast<std::size_t>(channel)] = {this, volume};
    // The volume is set while the channel is idle, so the first mixed buffer already has it.
    Mixer().Volume(channel, muted_ ? 0 : volume);
    if (Mixer().PlayChannel(channel, chunk, 0) < 0) {
        std::fprintf(stderr, "audio: cannot play '%s': %s\n", clip->name.c_str(), Mix_GetError());
    }
}

// Music is silenced by MixMusic through the flag, effects through their channel volumes. Both keep
// advancing while muted, so unmuting resumes further on.
void AudioOutput::SetMute(bool mute) {
    {
        std::lock_guard lock(musicMutex_);
        muted_ = mute;
    }
    if (!AudioDevice::IsOpen()) {
        return;
    }
    // The table is never shortened, so after the device is reopened it can list more channels than
    // the mixer has.
    const int channels = std::min(static_cast<int>(channelUses.size()), Mixer().AllocateChannels(-1));
    for (int channel = 0; channel < channels; ++channel) {
        const ChannelUse& use = channelUses[static_cast<std::size_t>(channel)];
        if (use.owner == this) {
            Mixer().Volume(channel, mute ? 0 : use.volume);
        }
    }
}

void AudioOutput::QueryDevice() {
    if (convertedGeneration_ == AudioDevice::Generation()) {
        return;
    }
    // Chunks made for an earlier device may not match the current format.
    FreeConverted();
    convertedGeneration_ = AudioDevice::Generation();
    Uint16 format = 0;
    Mixer().QuerySpec(&frequency_, &format, &deviceChannels_);
    deviceFormat_ = format;
    // Bytes for one sample on every channel: 32-bit float stereo gives 2 * 4 = 8.
    frameBytes_ = deviceChannels_ * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
}

// Compares with the format last read by QueryDevice, so that must run first.
bool AudioOutput::PlaysStraight(const AudioClip& clip) const {
    return (clip.channels == 1 || clip.channels == 2) && clip.sampleRate == frequency_ &&
           deviceFormat_ == AUDIO_F32SYS && deviceChannels_ == 2 && !clip.samples.empty();
}

void AudioOutput::MixStraight(const AudioClip& clip, std::size_t firstFrame, std::size_t frames, float* out) {
    const auto channels = static_cast<std::size_t>(clip.channels);
    const float* in = clip.samples.data() + firstFrame * channels;
    for (std::size_t f = 0; f < frames; ++f) {
        for (std::size_t c = 0; c < 2; ++c) {
            // A mono clip has one sample per frame, which goes to both sides.
            const float sample = in[f * channels + (channels == 2 ? c : 0)];
            out[f * 2 + c] = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        }
    }
}

Mix_Chunk* AudioOutput::Convert(const std::shared_ptr<const AudioClip>& clip) {
    if (clip == nullptr) {
        return nullptr;
    }
    QueryDevice();
    auto found = converted_.find(clip.get());
    if (found != converted_.end()) {
        return found->second.chunk;
    }
    Converted& entry = converted_[clip.get()];
    // The cache is keyed by the clip's address; holding the clip keeps that address from being
    // reused by another clip while the entry exists.
    entry.clip = clip;
    const bool layoutKnown = (clip->channels == 1 || clip->channels == 2) && clip->sampleRate > 0;
    if (layoutKnown && !clip->samples.empty() && deviceFormat_ == AUDIO_F32SYS && deviceChannels_ == 2 &&
        clip->sampleRate == frequency_) {
        // Already the device's format but for the channels: copied once, with no WAV image in between.
        const std::size_t frames = clip->samples.size() / static_cast<std::size_t>(clip->channels);
        entry.samples.resize(frames * 2);
        for (std::size_t i = 0; i < entry.samples.size(); ++i) {
            // For mono, i / 2 repeats each sample: outputs 0 and 1 read sample 0, outputs 2 and 3
            // read sample 1.
            const float sample = clip->samples[clip->channels == 2 ? i : i / 2];
            entry.samples[i] = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        }
        // The chunk points into entry.samples without copying, so that vector must stay unchanged
        // until the chunk is freed.
        entry.chunk = Mixer().QuickLoad_RAW(reinterpret_cast<Uint8*>(entry.samples.data()),
                                            static_cast<Uint32>(entry.samples.size() * sizeof(float)));
    } else if (layoutKnown && !clip->samples.empty()) {
        const std::vector<unsigned char> wav = FloatWavImage(clip->samples, clip->sampleRate, clip->channels);
        // SDL_mixer converts to the device's format while loading, and the final 1 closes the
        // stream. The image is needed only during this call.
        entry.chunk = Mixer().LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (entry.chunk == nullptr) {
            std::fprintf(stderr, "audio: cannot convert '%s': %s\n", clip->name.c_str(), Mix_GetError());
        }
    } else if (!clip->samples.empty()) {
        std::fprintf(stderr, "audio: clip '%s' has an unsupported layout (%d channels at %d Hz)\n",
                     clip->name.c_str(), clip->channels, clip->sampleRate);
    }
    // Failures are cached too, so a broken clip is reported once.
    return entry.chunk;
}

void AudioOutput::FreeConverted() {
    {
        // Music is detached before any chunk is freed, or MixMusic could read released memory.
        std::lock_guard lock(musicMutex_);
        musicChunk_ = nullptr;
        musicStraight_ = nullptr;
        musicPlaying_ = false;
        musicPaused_ = false;
        musicBytePos_ = 0;
    }
    // Runs after the lock is released: freeing takes the audio lock, which the audio thread
    // already holds when MixMusic asks for musicMutex_. Holding both here in the opposite order
    // could deadlock.
    for (auto& [key, entry] : converted_) {
        Mixer().FreeChunk(entry.chunk);
    }
    converted_.clear();
}

void AudioOutput::MixMusic(void* self, unsigned char* stream, int len) {
    auto* output = static_cast<AudioOutput*>(self);
    std::lock_guard lock(output->musicMutex_);
    const Mix_Chunk* chunk = output->musicChunk_;
    const AudioClip* straight = output->musicStraight_;
    // A clip played straight is read as float stereo frames of the device, 8 bytes each.
    constexpr std::size_t kStraightFrameBytes = 2 * sizeof(float);
    const std::size_t length =
        straight != nullptr
            ? straight->samples.size() / static_cast<std::size_t>(straight->channels) * kStraightFrameBytes
        : chunk != nullptr ? chunk->alen
                           : 0;
    // The length check also protects the loop below, which would never finish with a looping clip
    // of no bytes.
    if (!output->musicPlaying_ || output->musicPaused_ || length == 0) {
        return;
    }
    auto remaining = static_cast<std::size_t>(len);
    std::size_t written = 0;
    // Wraps inside a buffer so that a loop has no gap. With 4000 bytes of music at position 3200
    // and an 8192-byte buffer, it writes 800, 4000 and 3392 bytes. Without looping it stops after
    // the 800 and the rest stays silent.
    while (remaining > 0 && output->musicPlaying_) {
        const std::size_t available = length - output->musicBytePos_;
        const std::size_t n = std::min(available, remaining);
        // The stream starts as silence and the music goes in before the effects, so muting is writing
        // nothing.
        if (!output->muted_ && straight != nullptr) {
            MixStraight(*straight, output->musicBytePos_ / kStraightFrameBytes, n / kStraightFrameBytes,
                        reinterpret_cast<float*>(stream + written));
        } else if (!output->muted_) {
            std::memcpy(stream + written, chunk->abuf + output->musicBytePos_, n);
        }
        output->musicBytePos_ += n;
        written += n;
        remaining -= n;
        if (output->musicBytePos_ >= length) {
            output->musicBytePos_ = 0;
            output->musicPlaying_ = output->loop_;
        }
    }
}

}  // namespace engine

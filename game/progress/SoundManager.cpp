/*
 * Starts effects as one-shots and music as the clip of a single audio source, which Source looks
 * up on first use. PlaySound runs a routine per call that counts the play on the Sound itself,
 * while music follows musicState: pausing needs Playing, resuming needs Paused. The mute and music
 * choices are read from the settings store when asked for, not held in fields. Toggling writes the
 * store before it tells listeners.
 */
#include "game/progress/SoundManager.h"

#include <iterator>

#include "platform/audio/AudioDevice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/store/Settings.h"

namespace Quillo {

void SoundManager::Awake() {
    engine::RegisterPersistent(instance, this);
}

void SoundManager::Start() {
    if (engine::AudioSource* source = Source()) {
        source->SetMute(IsMuted());
        // Converting every clip for the device takes about 2 ms: done one clip at a time in the waits
        // after the first frame, so the first tap finds them ready; a clip played before is converted
        // when it is played.
        engine::Runtime::Current().Idle().Add(this,
                                              [this, next = 0]() mutable { return PrepareClip(next++); });
    }
}

void SoundManager::OnDestroy() {
    // The idle task captures this, so it is cancelled before the object goes; the runtime may
    // already be gone by then, hence the check.
    if (engine::Runtime::HasCurrent()) {
        engine::Runtime::Current().Idle().Cancel(this);
    }
}

// Index 0 is the music and 1 to 9 are the effects, so effect n sits at n - 1. Indexes 0 to 8
// return true to be called again; 9 prepares the last effect and returns false.
bool SoundManager::PrepareClip(int index) {
    engine::AudioSource* source = Source();
    const Sound* effects[] = {&button,   &coin,   &jump,         &gameOver,     &tick,
                              &rewarded, &unlock, &addBaseScore, &addBonusScore};
    constexpr int kEffects = static_cast<int>(std::size(effects));
    if (source == nullptr || index > kEffects) {
        return false;
    }
    if (index == 0) {
        source->PrepareMusic(background.clip);
    } else {
        source->Prepare(effects[index - 1]->clip);
    }
    return index < kEffects;
}

engine::AudioSource* SoundManager::Source() {
    if (!audioSource) {
        audioSource = GetGameObject().GetComponent<engine::AudioSource>();
    }
    return audioSource.Get();
}

void SoundManager::PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
    StartRoutine(PlaySoundRoutine(sound, autoScaleVolume, maxVolumeScale));
}

// Holds the reference to the Sound across the wait, so the Sound must outlive the routine. With
// the default cap of 7 an eighth overlapping play is dropped, not queued. The third of three at
// scale 1.0 starts at about 0.33, and the earlier plays are not rescaled here.
engine::Routine SoundManager::PlaySoundRoutine(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
    if (sound.simultaneousPlayCount >= maxSimultaneousSounds) {
        co_return;
    }
    sound.simultaneousPlayCount++;
    float volumeScale = maxVolumeScale;
    if (autoScaleVolume) {
        volumeScale = maxVolumeScale / static_cast<float>(sound.simultaneousPlayCount);
    }
    // A sound without a clip plays nothing but is counted like any other.
    const float length = sound.clip ? sound.clip->Length() : 0.0f;
    if (sound.clip) {
        if (engine::AudioSource* source = Source()) {
            source->PlayOneShot(sound.clip, volumeScale);
        }
    }
    // The count drops after 70 percent of the clip's length, so a 1 second sound frees its place
    // after 0.7 seconds, before its tail is over.
    co_await engine::WaitForSeconds{0.7f * length};
    sound.simultaneousPlayCount--;
}

void SoundManager::PlayMusic(Sound& music, bool loop) {
    // Music asked for while it is off is not remembered: musicState stays as it was, and
    // ToggleMusic later resumes just what was paused.
    if (IsMusicOff()) {
        return;
    }
    if (engine::AudioSource* source = Source()) {
        source->SetClip(music.clip);
        source->SetLoop(loop);
        source->Play();
    }
    musicState = PlayingState::Playing;
}

void SoundManager::PauseMusic() {
    if (musicState != PlayingState::Playing) {
        return;
    }
    if (engine::AudioSource* source = Source()) {
        source->Pause();
    }
    musicState = PlayingState::Paused;
}

void SoundManager::ResumeMusic() {
    if (musicState != PlayingState::Paused) {
        return;
    }
    if (engine::AudioSource* source = Source()) {
        source->UnPause();
    }
    musicState = PlayingState::Playing;
}

void SoundManager::StopMusic() {
    if (engine::AudioSource* source = Source()) {
        source->Stop();
    }
    musicState = PlayingState::Stopped;
}

void SoundManager::SetSuspended(bool suspended) {
    engine::AudioDevice::SetPaused(suspended);
}

bool SoundManager::IsSuspended() {
    return engine::AudioDevice::IsPaused();
}

bool SoundManager::IsMuted() const {
    return engine::Settings::GetInt(MUTE_PREF_KEY, UN_MUTED) == MUTED;
}

bool SoundManager::IsMusicOff() const {
    return engine::Settings::GetInt(MUSIC_PREF_KEY, MUSIC_ON) == MUSIC_OFF;
}

// The event carries true for muted, whereas MusicStatusChanged carries true for music on.
void SoundManager::ToggleMute() {
    const bool muted = IsMuted();
    if (muted) {
        engine::Settings::SetInt(MUTE_PREF_KEY, UN_MUTED);
        MuteStatusChanged.Raise(false);
    } else {
        engine::Settings::SetInt(MUTE_PREF_KEY, MUTED);
        MuteStatusChanged.Raise(true);
    }
    if (engine::AudioSource* source = Source()) {
        source->SetMute(!muted);
    }
}

void SoundManager::ToggleMusic() {
    if (IsMusicOff()) {
        engine::Settings::SetInt(MUSIC_PREF_KEY, MUSIC_ON);
        if (musicState == PlayingState::Paused) {
            ResumeMusic();
        }
        MusicStatusChanged.Raise(true);
    } else {
        engine::Settings::SetInt(MUSIC_PREF_KEY, MUSIC_OFF);
        if (musicState == PlayingState::Playing) {
            PauseMusic();
        }
        MusicStatusChanged.Raise(false);
    }
}

}  // namespace Quillo

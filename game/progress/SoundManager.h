#pragma once

#include "game/progress/Sound.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"

namespace Quillo {

/// Plays the game's effects and music through one audio source, limits overlapping
/// plays of one effect, and keeps the mute and music preferences.
class SoundManager : public engine::ComponentOf<SoundManager> {
public:
    enum class PlayingState { Playing = 0, Paused = 1, Stopped = 2 };

    static constexpr const char* MUTE_PREF_KEY = "MutePreference";
    static constexpr int MUTED = 1;
    static constexpr int UN_MUTED = 0;
    static constexpr const char* MUSIC_PREF_KEY = "MusicPreference";
    static constexpr int MUSIC_OFF = 0;
    static constexpr int MUSIC_ON = 1;

    /// Most plays of one and the same sound counted at once.
    int maxSimultaneousSounds = 7;

    Sound background;
    Sound button;
    Sound coin;
    Sound jump;
    Sound gameOver;
    Sound tick;
    Sound rewarded;
    Sound unlock;
    Sound addBaseScore;
    Sound addBonusScore;

    static SoundManager* Instance() { return instance.Get(); }
    static inline engine::Event<bool> MuteStatusChanged;
    static inline engine::Event<bool> MusicStatusChanged;

    void PlaySound(Sound& sound, bool autoScaleVolume = true, float maxVolumeScale = 1.0f);
    void PlayMusic(Sound& music, bool loop = true);
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();
    bool IsMuted() const;
    bool IsMusicOff() const;
    void ToggleMute();
    void ToggleMusic();
    PlayingState MusicState() const { return musicState; }
    /// Holds the music and every effect where they are (the game is away or paused) or lets them go on.
    static void SetSuspended(bool suspended);
    static bool IsSuspended();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::AudioSource* Source();
    // One idle step: the music (0), then each effect; false after the last.
    bool PrepareClip(int index);
    engine::Routine PlaySoundRoutine(Sound& sound, bool autoScaleVolume, float maxVolumeScale);

    static inline engine::InstanceSlot<SoundManager> instance;
    engine::Ref<engine::AudioSource> audioSource;
    PlayingState musicState = PlayingState::Stopped;
};

}  // namespace Quillo

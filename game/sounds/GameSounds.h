#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

/// The ten sounds of the game, ready to hand to the sound player.
struct GameSoundClips {
    std::shared_ptr<const engine::AudioClip> background, button, coin, jump, gameOver, tick, rewarded, unlock,
        addBaseScore, addBonusScore;
};

/// Synthesises every sound in memory (44.1 kHz; the looping background is stereo, effects are mono).
/// Deterministic: every call returns identical samples.
GameSoundClips SynthesizeGameSounds();

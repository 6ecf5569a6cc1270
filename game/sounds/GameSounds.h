#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

/// The ten sounds of the game, under the names the sound manager plays them by: the one list of them.
/// `X(name)` is expanded once for each.
#define BLOCKHOP_GAME_SOUNDS(X) \
    X(background)               \
    X(button) X(coin) X(jump) X(gameOver) X(tick) X(rewarded) X(unlock) X(addBaseScore) X(addBonusScore)

/// The ten sounds of the game, ready to hand to the sound player.
struct GameSoundClips {
#define BLOCKHOP_SOUND_CLIP(name) std::shared_ptr<const engine::AudioClip> name;
    BLOCKHOP_GAME_SOUNDS(BLOCKHOP_SOUND_CLIP)
#undef BLOCKHOP_SOUND_CLIP
};

/// Synthesises every sound in memory (44.1 kHz; the looping background is stereo, effects are mono).
/// Deterministic: every call returns identical samples.
GameSoundClips SynthesizeGameSounds();

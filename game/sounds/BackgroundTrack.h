#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

/// Tempo of the background track in beats per minute; 140 gives exactly 18900 frames per beat at 44.1 kHz.
inline constexpr double kBackgroundBeatsPerMinute = 140.0;
/// Length of the background track in bars of four beats.
inline constexpr int kBackgroundBars = 12;

/// A cheerful looping arcade track (stereo, 44.1 kHz, about 20 s): melody, bass, chords and drums.
/// Its length is a whole number of bars and every tail wraps into the start, so it loops without a click.
std::shared_ptr<const engine::AudioClip> SynthesizeBackgroundTrack();

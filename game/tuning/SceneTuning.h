#pragma once

#include "game/tuning/RunTuning.h"
#include "platform/core/Math.h"

// Every value the scene chooses beyond the run's own (game/tuning/RunTuning.h); the components keep their own
// built-in defaults and the scene sets these over them. docs/tuning.md explains them; the bot and the tests
// read them from here.
namespace tuning {

constexpr int kRewardedAdCoins = 50;  // coins for watching an ad to its end

// Camera.
const engine::Vector3 kCameraPosition{-6.0f, 7.5f, -6.0f};
const engine::Vector3 kCameraTarget{0.0f, 1.6f, 0.0f};
constexpr float kCameraFieldOfView = 50.0f;
constexpr float kJumpAnimationTime = 0.45f;
constexpr float kResumeCountdown = 1.5f;  // seconds from the tap on the pause overlay to the run going on

// The look.
constexpr float kLandingFlashWhite = 0.6f;  // how far a landing flashes a block towards white
constexpr float kLandingBounce = 0.06f;     // how much wider a block swells as it flashes
constexpr float kJumpStretchPhase = 0.3f;   // of the jump animation, the stretch of the take-off
constexpr float kJumpSquash = 0.6f;         // the squash on the way down, relative to the stretch
constexpr float kSquashHeight = 0.18f;      // height lost at full squash
constexpr float kSquashWidth = 0.1f;        // width gained at full squash
const engine::Vector3 kGroundColor{0.55f, 0.6f, 0.75f};  // sRGB
// A bonus landing's burst of cubes: the coins' gold and a warm white (sRGB).
const engine::Vector3 kBonusBurstGold{1.0f, 0.788f, 0.235f};
const engine::Vector3 kBonusBurstLight{1.0f, 0.97f, 0.86f};

}  // namespace tuning

/// Layer of the character-selection display, which only its own camera draws.
inline constexpr int kCharacterSelectionLayer = 8;

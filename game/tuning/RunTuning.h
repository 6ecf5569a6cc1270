#pragma once

#include "platform/core/Math.h"

// Every value of the run's rules that the world is built with: a change here changes how runs play, so
// it comes with a new simulation version (game/replay/SimVersion.h). docs/tuning.md explains them.
namespace tuning {

// Physics and flow.
constexpr float kGravity = -30.0f;  // world units / s²
constexpr int kTargetFrameRate = 60;

// The player: a box with its pivot at the feet.
constexpr float kJumpSpeed = 9.5f;          // 0.63 s in the air, 1.5 units high
constexpr float kGroundSweepRadius = 0.1f;  // sphere of the ground sweep
constexpr float kGroundSweepLength = 0.6f;
constexpr float kPlayerWidth = 0.7f;
constexpr float kPlayerHeight = 0.9f;
constexpr float kPlayerMass = 1.0f;
// The side sensor: wider than the body and clear of the feet, so it meets a slider's side and never
// the top the player stands on.
constexpr float kSideSensorMargin = 0.1f;  // added to the width
constexpr float kSideSensorLift = 0.2f;    // its bottom above the feet
// Characters face +z; the model turns them towards the camera, which looks on from -x, -z.
constexpr float kModelYaw = 225.0f;

// Sliders.
constexpr float kSliderWidth = 1.6f;  // before the random scale of 0.8..1.2
constexpr float kSliderHeight = 0.5f;
constexpr float kSliderGap = 0.02f;  // a block is this much shorter, so it never rubs the one below
constexpr float kSliderMass = 1000.0f;
constexpr float kSliderStartDistance = 7.0f;  // distanceFromPlayer
constexpr float kSliderMaxDistance = 9.0f;    // maxDistanceFromPlayer
constexpr float kSliderMinSpeed = 4.0f;
constexpr float kSliderMaxSpeed = 7.0f;
constexpr float kLandingZoneInset = 0.15f;   // keeps a player pushed by the leading face out of it
constexpr float kLandingZoneHeight = 0.25f;  // from kLandingZoneDepth below the top
constexpr float kLandingZoneDepth = 0.05f;
/// Height over a block's top at which a falling player's feet enter the landing zone.
constexpr float kLandingZoneTop = kLandingZoneHeight - kLandingZoneDepth;
constexpr float kMissSlabBottom = 1.0f;  // above a standing player's head
constexpr float kMissSlabHeight = 4.0f;
constexpr float kMissSlabThickness = 0.2f;
constexpr float kLandingFlashTime = 0.35f;  // the "StandOnSlider" animation
constexpr float kSliderSettleDelay = 0.5f;  // after the flash, the landed block is scenery

// Midpoint pad and coins.
constexpr float kMidPointSize = 0.2f;  // bonus tolerance, world units
const engine::Vector3 kMidPointPad{0.3f, 0.2f, 0.3f};
constexpr float kCoinHeight = 1.3f;   // above the slider's top, out of a standing player's reach
constexpr float kCoinTrigger = 0.6f;  // edge of the coin's trigger cube
constexpr float kCoinSize = 0.6f;     // the coin mesh's scale
constexpr float kCoinHullRadius = 0.3f;
constexpr float kCoinHullThickness = 0.1f;
constexpr int kCoinSegments = 24;    // of the coin mesh
constexpr int kCoinHullPoints = 12;  // around the rim of its collider

// Ground and kill floor.
constexpr float kGroundDepth = 40.0f;  // the column under the first block; its top is y = 0
constexpr float kKillFloorY = -8.0f;
constexpr float kKillFloorSize = 400.0f;
constexpr float kKillFloorThickness = 1.0f;

}  // namespace tuning

/// Layer of the sliders' bodies: sliders pass through each other.
inline constexpr int kSliderLayer = 9;

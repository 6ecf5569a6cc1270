#pragma once

// The numbers that make the game feel right; docs/tuning.md explains them.
namespace tuning {

constexpr float kGravity = -30.0f;          // world units / s²
constexpr float kJumpSpeed = 9.5f;          // 0.63 s in the air, 1.5 units high
constexpr float kGroundSweepRadius = 0.1f;  // sphere of the ground sweep
constexpr float kGroundSweepLength = 0.6f;

constexpr float kPlayerWidth = 0.7f;  // the body's box; the pivot sits at the feet
constexpr float kPlayerHeight = 0.9f;

constexpr float kSliderWidth = 1.6f;  // before the random scale of 0.8..1.2
constexpr float kSliderHeight = 0.5f;
constexpr float kSliderStartDistance = 7.0f;  // distanceFromPlayer
constexpr float kSliderMaxDistance = 9.0f;    // maxDistanceFromPlayer
constexpr float kSliderMinSpeed = 4.0f;
constexpr float kSliderMaxSpeed = 7.0f;

constexpr float kLandingZoneInset = 0.15f;   // keeps a player pushed by the leading face out of it
constexpr float kLandingZoneHeight = 0.25f;  // from 0.05 below the top
constexpr float kMissSlabBottom = 1.0f;      // above a standing player's head
constexpr float kMissSlabHeight = 4.0f;
constexpr float kMissSlabThickness = 0.2f;
constexpr float kMidPointSize = 0.2f;  // bonus tolerance, world units
constexpr float kCoinHeight = 1.3f;    // above the slider's top, out of a standing player's reach

constexpr int kTargetFrameRate = 60;

constexpr int kRewardedAdCoins = 50;  // coins for watching an ad to its end

}  // namespace tuning

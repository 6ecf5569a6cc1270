#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

/// A bonus landing's burst: small gold and white cubes fly out and up from the middle of the block,
/// spin and shrink away. Its pieces are made once, in its first-frame step, and reused. Cosmetic: no
/// physics, and the directions are fixed, so it never draws from the run's random stream.
class BonusBurst : public engine::ComponentOf<BonusBurst> {
public:
    /// Cubes in a burst.
    int pieces = 16;
    /// Outward speed, world units per second; every third cube goes faster and lower.
    float speed = 3.8f;
    /// Upward speed, world units per second, and the pull down on it.
    float lift = 3.8f;
    float gravity = 9.0f;
    /// Seconds of game time a burst lasts.
    float lifetime = 0.6f;
    /// Edge of a cube at the start, world units.
    float size = 0.2f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Starts a burst at `point`; one still under way is taken over.
    void Burst(const engine::Vector3& point);
    /// Cubes in flight now.
    int Flying() const;

private:
    struct Piece {
        engine::Ref<engine::GameObject> object;
        engine::Vector3 velocity{0.0f};
        engine::Vector3 spin{0.0f};
    };
    void OnBonus();
    void End();

    std::vector<Piece> pieces_;
    float age_ = -1.0f;
    int bursts_ = 0;
};

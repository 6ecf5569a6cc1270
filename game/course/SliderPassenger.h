#pragma once

#include "platform/core/Component.h"

namespace engine {
class Collider;
}

/// What rides on a slider for one landing (midpoint marker, coin, miss sensor): it removes its own
/// object a moment after the player lands on any slider.
class SliderPassenger : public engine::Component {
public:
    /// Game seconds between a landing and the removal.
    static constexpr float kRemovalDelay = 0.2f;

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Whether `other` carries the player's tag.
    static bool IsPlayer(const engine::Collider& other);

private:
    void OnPlayerOnTopSlider();
};

#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Color.h"

// Looks of the screens that follow the state of what they show.

/// Colours an offer button by its animator: its own colour while "Active" (the offer can be taken),
/// `waitingColor` while "Inactive" (the daily reward is counting down).
class OfferLook : public engine::ComponentOf<OfferLook> {
public:
    engine::Color activeColor{1.0f};
    engine::Color waitingColor{0.5f, 0.5f, 0.5f, 1.0f};

    void Update() override;
};

/// Fades the reward popup's gift box as it bursts: opaque while it shakes (scale up to `fadeFrom`),
/// gone by `fadeTo`, so the burst reads as a flash instead of a giant box.
class BurstFade : public engine::ComponentOf<BurstFade> {
public:
    float fadeFrom = 1.4f;
    float fadeTo = 8.0f;

    void Update() override;
};

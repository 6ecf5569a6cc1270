#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Color.h"

/// Colours an offer button by its animator: its own colour while "Active" (the offer can be taken),
/// `waitingColor` while "Inactive" (the daily reward is counting down).
class OfferLook : public engine::ComponentOf<OfferLook> {
public:
    engine::Color activeColor{1.0f};
    engine::Color waitingColor{0.5f, 0.5f, 0.5f, 1.0f};

    void Update() override;
};

#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

/// Dims the screen behind the share card while the card's blocker is up: the blocker has to be drawn
/// over the card's buttons, the shade under the card, so the progress on the card stays bright.
class BusyShade : public engine::ComponentOf<BusyShade> {
public:
    engine::Ref<engine::GameObject> blocker;
    engine::Ref<engine::GameObject> shade;

    void Update() override;
};

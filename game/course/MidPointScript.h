#pragma once

#include "game/course/SliderPassenger.h"
#include "platform/core/Event.h"

/// A slider's midpoint marker: reports a landing close enough to its centre.
class MidPointScript : public engine::ComponentOf<MidPointScript, SliderPassenger> {
public:
    static inline engine::Event<> PlayerStandOnMidPoint{true};

    void OnTriggerEnter(engine::Collider& other) override;
};

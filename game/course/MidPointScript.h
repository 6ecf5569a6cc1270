#pragma once

#include "game/course/SliderPassenger.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/StaticState.h"

/// A slider's midpoint marker: reports a landing close enough to its centre.
class MidPointScript : public engine::ComponentOf<MidPointScript, SliderPassenger> {
public:
    static inline engine::Event<> PlayerStandOnMidPoint{true};
    /// The centre of the marker that reported last (world units).
    static engine::Vector3 LastReportedCentre() { return lastCentre; }

    void OnTriggerEnter(engine::Collider& other) override;

private:
    static inline engine::Static<engine::Vector3> lastCentre{engine::Vector3(0.0f)};
};

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

/// A slider's midpoint marker: reports a landing close enough to its centre.
class MidPointScript : public engine::ComponentOf<MidPointScript> {
public:
    static inline engine::Event<> PlayerStandOnMidPoint{true};

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void OnPlayerOnTopSlider();
    bool subscribed_ = false;
};

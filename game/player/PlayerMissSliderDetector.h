#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class SliderScript;

/// A slider's miss sensor: the player touching it means the player missed that slider.
class PlayerMissSliderDetector : public engine::ComponentOf<PlayerMissSliderDetector> {
public:
    static inline engine::Event<SliderScript*> PlayerMissSlider;

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void OnPlayerStandOnTopOfSlider();
    bool subscribed_ = false;
};

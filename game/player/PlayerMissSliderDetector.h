#pragma once

#include "game/course/SliderPassenger.h"
#include "platform/core/Event.h"

class SliderScript;

/// A slider's miss sensor: the player touching it means the player missed that slider.
class PlayerMissSliderDetector : public engine::ComponentOf<PlayerMissSliderDetector, SliderPassenger> {
public:
    static inline engine::Event<SliderScript*> PlayerMissSlider;

    void OnTriggerEnter(engine::Collider& other) override;
};

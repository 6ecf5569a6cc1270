#pragma once

#include "game/course/SliderPassenger.h"
#include "platform/core/Event.h"

/// A coin: reports every touch by the player.
class CoinScript : public engine::ComponentOf<CoinScript, SliderPassenger> {
public:
    static inline engine::Event<> PlayerHitCoin{true};

    void OnTriggerEnter(engine::Collider& other) override;
};

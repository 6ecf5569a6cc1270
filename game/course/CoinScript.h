#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

/// A coin: reports every touch by the player.
class CoinScript : public engine::ComponentOf<CoinScript> {
public:
    static inline engine::Event<> PlayerHitCoin{true};

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void OnPlayerOnTopSlider();
    bool subscribed_ = false;
};

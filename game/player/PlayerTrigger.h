/*
 * Declares a scene-bound sensor that signals through a static event, so listeners can subscribe
 * without holding an instance; Awake registers it in the slot that Instance() reads.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/SingleInstance.h"

/// The player's side sensor: touching a slider's body means death.
class PlayerTrigger : public engine::ComponentOf<PlayerTrigger> {
public:
    static PlayerTrigger* Instance() { return instance.Get(); }
    static inline engine::Event<> Die{true};

    void Awake() override { engine::RegisterSceneBound(instance, this); }
    void OnTriggerEnter(engine::Collider& other) override;

private:
    static inline engine::InstanceSlot<PlayerTrigger> instance;
};

#pragma once

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

/// The ground block; the first slider of a run is placed at its object's position.
class GroundScript : public engine::ComponentOf<GroundScript> {
public:
    static GroundScript* Instance() { return instance.Get(); }
    void Awake() override { engine::RegisterSceneBound(instance, this); }

private:
    static inline engine::InstanceSlot<GroundScript> instance;
};

#pragma once

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

/// The kill floor; its object's tag is the tag that kills the player.
class GameFloor : public engine::ComponentOf<GameFloor> {
public:
    static GameFloor* Instance() { return instance.Get(); }
    void Awake() override { engine::RegisterSceneBound(instance, this); }

private:
    static inline engine::InstanceSlot<GameFloor> instance;
};

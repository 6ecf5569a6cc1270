#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

/// The tap catcher: a press on its collider during a run asks the player to jump.
class MouseDetector : public engine::ComponentOf<MouseDetector> {
public:
    static inline engine::Event<> MouseDown{true};
    void OnMouseDown() override;
};

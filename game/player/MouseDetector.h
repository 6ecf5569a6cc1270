#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

/// The tap catcher: a press during a run that no widget took asks the player to jump. It has no
/// collider: nothing of the screen or the camera is in the run's physics world.
class MouseDetector : public engine::ComponentOf<MouseDetector> {
public:
    static inline engine::Event<> MouseDown{true};
    void Update() override;
    void OnMouseDown() override;
};

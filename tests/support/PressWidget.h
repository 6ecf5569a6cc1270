#pragma once

#include <gtest/gtest.h>

#include "platform/core/FixedClockDriver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

/// A press at `at` (screen pixels) and its release there, each in a frame of its own.
inline void PressAt(engine::Runtime& runtime, engine::FixedClockDriver& driver, engine::Vector2 at) {
    runtime.QueueInput({engine::InputEvent::Type::PointerDown, at.x, at.y});
    driver.RunFrame();
    runtime.QueueInput({engine::InputEvent::Type::PointerUp, at.x, at.y});
    driver.RunFrame();
}

/// Presses `widget` as a finger does, through the UI's pointer path: down at the centre of its
/// rectangle as laid out now, in one frame, and up there in the next. A widget that is not on screen
/// (hidden, or no UI rectangle) gets no input and fails the test with the reason; the result says
/// whether it was pressed, for a test that cannot go on without it.
inline bool PressWidget(engine::Runtime& runtime, engine::FixedClockDriver& driver, engine::UiSystem& ui,
                        const engine::GameObject& widget) {
    const auto* rect = widget.GetComponent<engine::UiRect>();
    if (rect == nullptr || !widget.ActiveInHierarchy()) {
        ADD_FAILURE() << widget.Name() << (rect == nullptr ? " has no UI rectangle" : " is hidden");
        return false;
    }
    // Shown since the last frame, it is where the next frame's hit test finds it.
    ui.Layout();
    PressAt(runtime, driver, rect->ScreenCenter());
    return true;
}

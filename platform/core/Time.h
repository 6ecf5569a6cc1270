#pragma once

#include <cstdint>

#include "platform/core/Event.h"

namespace engine {

/// The current runtime's clock, for components.
class Time {
public:
    /// Seconds of game time in this frame (the fixed step inside a physics step).
    static float DeltaTime();
    /// Seconds of game time since the runtime started.
    static double GameTime();
    static float FixedDeltaTime();
    /// Seconds of real time in this frame, also while the game is paused or out of focus.
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t FrameCount();
    /// Physics steps run since the runtime started (a frame may run none, one or several).
    static std::uint64_t FixedStepCount();
    /// Inside a physics step (its physics-step callbacks, simulation, contacts and step waiters).
    static bool InFixedStep();
};

/// Application-level settings of the current runtime.
class Application {
public:
    /// Frames per second the driver aims for; -1 for the platform default.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int rate);
    /// Whether the app is in front of the player (see `Runtime::SetFocused`).
    static bool IsFocused();
    /// Raised with false when the app goes to the background, loses the focus or is minimised, and with
    /// true when it is back in front; outside a frame as well as inside one.
    static inline Event<bool> FocusChanged;
};

}  // namespace engine

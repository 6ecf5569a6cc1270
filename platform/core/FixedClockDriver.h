#pragma once

#include <functional>

#include "platform/core/Runtime.h"

namespace engine {

/// Drives a runtime on a fixed clock: every frame lasts 1 / target frame rate
/// (1/60 s for the platform default), run as fast as the machine allows.
class FixedClockDriver {
public:
    explicit FixedClockDriver(Runtime& runtime) : runtime_(runtime) {}

    void RunFrame() { runtime_.Step(runtime_.FixedClockDelta()); }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            RunFrame();
        }
    }
    /// Runs frames until `seconds` of game time have passed.
    void RunSeconds(double seconds) {
        const double end = runtime_.GameTime() + seconds - 1e-6;
        while (runtime_.GameTime() < end) {
            RunFrame();
        }
    }
    /// Runs frames until `done` holds (checked after each frame) or `maxFrames` ran;
    /// returns whether `done` held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            RunFrame();
            if (done()) {
                return true;
            }
        }
        return false;
    }

private:
    Runtime& runtime_;
};

}  // namespace engine

#pragma once

#include <functional>

namespace engine {

/// Long work done on the main thread a slice per frame, where there are no threads to run it on:
/// the frames go on meanwhile. Each slice runs in a per-frame step of the current runtime (a
/// persistent object "FrameSlices"), from the frame after Start on, in the order started.
class FrameSlices {
public:
    /// Runs `slice` once per frame until it returns true (all done). If the runtime ends first,
    /// `cancelled` runs instead of the rest, once. Main thread of a running runtime only.
    static void Start(std::function<bool()> slice, std::function<void()> cancelled = {});
    /// Work started and not yet done or cancelled.
    static int Running();
};

}  // namespace engine

#pragma once

#include <cstddef>
#include <functional>

namespace engine {

class GameObject;

/// How the desktop services answer the game: calls posted here run on the main thread in a per-frame
/// step of the current runtime, never inside the call that posted them. They run in the order posted;
/// a call posted while they run waits for the next frame.
class FrameCalls {
public:
    /// Queues `call` for the next per-frame step of the current runtime (or of the next runtime that
    /// posts, when there is none yet).
    static void Post(std::function<void()> call);
    /// Calls waiting to run.
    static std::size_t PendingCount();

    /// The persistent object "MobileServices" in the current runtime that runs the calls and holds
    /// the services' views; created on first use. Needs a current runtime.
    static GameObject& Host();
};

}  // namespace engine

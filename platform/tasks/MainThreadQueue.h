#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

/// Hands the results of worker threads (GIF export, uploads) to the main thread: any thread may
/// post; the calls run in the order posted, in a per-frame step of the current runtime, so
/// callbacks may touch widgets. A call posted while the queue drains waits for the next frame.
class MainThreadQueue {
public:
    /// Queues `call`; safe from any thread.
    static void Post(std::function<void()> call);
    /// Makes sure the current runtime drains the queue every frame (a persistent object
    /// "MainThreadQueue"); call on the main thread before work that will post is started.
    static void EnsureDrained();
    /// Runs the calls queued so far; returns how many ran. Main thread only.
    static std::size_t Drain();
    /// Calls waiting to run.
    static std::size_t PendingCount();
};

}  // namespace engine

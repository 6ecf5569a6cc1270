#pragma once

#include <functional>

namespace engine {

/// Threads of the services' background work (GIF export, uploads). Each job runs on a thread of
/// its own; finished threads are joined as new jobs start, and all are joined at process exit,
/// so no job is cut off half-way through writing a file.
class BackgroundJobs {
public:
    /// Runs `job` on a new thread; without threads (`HasThreads()`), on this one before returning
    /// (long work has main-thread paths of its own and does not come here then).
    static void Start(std::function<void()> job);
    /// Jobs started and not yet finished.
    static int Running();
    /// Blocks until every job has finished (shutdown, tests).
    static void WaitForAll();
};

}  // namespace engine

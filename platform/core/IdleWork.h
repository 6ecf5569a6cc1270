#pragma once

#include <deque>
#include <functional>

namespace engine {

/// Work that makes later frames cheaper without changing what any frame does or shows (memory made
/// before it is written, caches filled before they are read): done a short step at a time while a
/// window waits for its next frame. Where nothing waits (headless runs) it is never done, and the
/// frames do the same work when they first need it.
class IdleWork {
public:
    /// One step of a task, a fraction of a millisecond; returns true while the task has more to do.
    using Step = std::function<bool()>;

    /// Queues a task for `owner` (who cancels it when it goes); tasks run in the order queued.
    void Add(const void* owner, Step step);
    /// Drops the tasks of `owner`.
    void Cancel(const void* owner);
    /// Runs one step of the first task; false when there was nothing to do.
    bool RunStep();
    bool Empty() const { return tasks_.empty(); }

private:
    struct Task {
        const void* owner;
        Step step;
    };
    std::deque<Task> tasks_;
    const void* runningOwner_ = nullptr;
    bool runningCancelled_ = false;
};

}  // namespace engine

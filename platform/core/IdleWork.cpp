/*
 * Keeps a queue of owned tasks and advances the front one by a single step per call.
 */
#include "platform/core/IdleWork.h"

#include <algorithm>
#include <utility>

namespace engine {

void IdleWork::Add(const void* owner, Step step) {
    tasks_.push_back({owner, std::move(step)});
}

void IdleWork::Cancel(const void* owner) {
    // The running task is outside the queue, where the erase cannot reach it, so its cancellation
    // is remembered here; a later call for another owner must not clear it.
    runningCancelled_ = runningCancelled_ || owner == runningOwner_;
    tasks_.erase(
        std::remove_if(tasks_.begin(), tasks_.end(), [owner](const Task& t) { return t.owner == owner; }),
        tasks_.end());
}

bool IdleWork::RunStep() {
    if (tasks_.empty()) {
        return false;
    }
    // The step may queue or cancel tasks; the one running is taken out first.
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    runningOwner_ = task.owner;
    runningCancelled_ = false;
    const bool more = task.step();
    runningOwner_ = nullptr;
    // An unfinished task returns to the front, ahead of tasks its step queued.
    if (more && !runningCancelled_) {
        tasks_.push_front(std::move(task));
    }
    return true;
}

}  // namespace engine

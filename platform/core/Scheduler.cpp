/*
 * Keeps suspended coroutines and delayed calls in one waiting list per kind of wait, and runs them
 * when the matching frame point is called. An awaiter reaches its list through the scheduler
 * pointer and id that `Start` stores in the promise; the frame point moves due entries to a
 * working list and hands each id to `Resume`. The lists hold ids rather than handles, so a routine
 * destroyed while it waits is simply not found. `SetClock` must come before the first delayed call
 * or wait for a frame or seconds, because these read through its pointers.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace engine {

namespace {
// Frame-clock rounding: 6 frames of 1/30 s must count as 0.2 s.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

void WaitForNextFrame::await_suspend(Routine::Handle handle) const {
    handle.promise().scheduler->WaitNextFrame(handle.promise().id);
}

void WaitForEndOfFrame::await_suspend(Routine::Handle handle) const {
    handle.promise().scheduler->WaitEndOfFrame(handle.promise().id);
}

void WaitForFixedStep::await_suspend(Routine::Handle handle) const {
    handle.promise().scheduler->WaitFixedStep(handle.promise().id);
}

void WaitForSeconds::await_suspend(Routine::Handle handle) const {
    handle.promise().scheduler->WaitSeconds(handle.promise().id, seconds);
}

// Routines still waiting are destroyed where they are suspended, without being resumed.
Scheduler::~Scheduler() {
    for (auto& [id, entry] : routines_) {
        entry.handle.destroy();
    }
}

// The promise and the map entry must both be filled in before `Resume`: the first wait reads the
// promise, and `Resume` looks the id up. An empty routine gives 0, which no routine has because
// ids count from 1. The returned id may already be dead if the routine finished without waiting.
std::uint64_t Scheduler::Start(Component* owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) {
        return 0;
    }
    const std::uint64_t id = nextId_++;
    handle.promise().scheduler = this;
    handle.promise().id = id;
    Entry entry;
    entry.handle = handle;
    entry.owner = owner;
    entry.ownerLife = owner != nullptr ? owner->Token() : nullptr;
    routines_.emplace(id, std::move(entry));
    Resume(id);
    return id;
}

void Scheduler::Stop(std::uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) {
        return;
    }
    // A coroutine frame can't be destroyed while its own code is executing, so a routine that
    // stops itself is only flagged; `Resume` destroys it once it suspends or ends.
    if (it->second.running) {
        it->second.cancelled = true;
    } else {
        Destroy(it);
    }
}

void Scheduler::StopAllOf(const Component* owner) {
    for (auto it = routines_.begin(); it != routines_.end();) {
        // Step past the entry first, since `Destroy` erases it and would invalidate the iterator.
        auto current = it++;
        if (current->second.owner != owner) {
            continue;
        }
        if (current->second.running) {
            current->second.cancelled = true;
        } else {
            Destroy(current);
        }
    }
}

void Scheduler::Destroy(std::map<std::uint64_t, Entry>::iterator it) {
    it->second.handle.destroy();
    routines_.erase(it);
}

void Scheduler::Resume(std::uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) {
        return;
    }
    // A null token means the routine has no owner and is not bound to a lifetime.
    if (it->second.ownerLife && !it->second.ownerLife->alive) {
        Destroy(it);
        return;
    }
    it->second.running = true;
    it->second.handle.resume();
    // Routines started meanwhile may have been inserted; look the entry up again.
    it = routines_.find(id);
    // The entry still exists, because `Stop` and `StopAllOf` only flag a running one.
    it->second.running = false;
    if (it->second.cancelled || it->second.handle.done()) {
        Destroy(it);
    }
}

void Scheduler::CallLater(const Object* owner, float delay, std::function<void()> call) {
    Timed timed;
    // A negative delay counts as zero. Even then the call waits for a `ResumeTimed`, and one added
    // during that pass waits for the next.
    timed.dueAt = *gameTime_ + std::max(0.0f, delay);
    timed.sequence = nextSequence_++;
    timed.routine = 0;
    timed.ownerLife = owner != nullptr ? owner->Token() : nullptr;
    timed.call = std::move(call);
    timed_.push_back(std::move(timed));
}

void Scheduler::WaitNextFrame(std::uint64_t id) {
    // Stamped with the current frame: a wait queued in frame 7 is kept by `ResumeFrameWaiters(7)`
    // and resumed by `ResumeFrameWaiters(8)`.
    frameWaiters_.emplace_back(*frame_, id);
}

void Scheduler::WaitEndOfFrame(std::uint64_t id) {
    endOfFrameWaiters_.push_back(id);
}

void Scheduler::WaitFixedStep(std::uint64_t id) {
    fixedStepWaiters_.push_back(id);
}

void Scheduler::WaitSeconds(std::uint64_t id, float seconds) {
    Timed timed;
    timed.dueAt = *gameTime_ + std::max(0.0f, seconds);
    timed.sequence = nextSequence_++;
    timed.routine = id;
    timed_.push_back(std::move(timed));
}

void Scheduler::ResumeFrameWaiters(std::uint64_t frame) {
    // The working lists are members so that their capacity carries over from frame to frame.
    frameWaitersDue_.clear();
    std::size_t kept = 0;
    for (const auto& [queuedFrame, id] : frameWaiters_) {
        if (queuedFrame < frame) {
            frameWaitersDue_.push_back(id);
        } else {
            // Compacts in place; `kept` never passes the read position, so no unread waiter is
            // overwritten.
            frameWaiters_[kept++] = {queuedFrame, id};
        }
    }
    frameWaiters_.resize(kept);
    for (std::uint64_t id : frameWaitersDue_) {
        Resume(id);
    }
}

void Scheduler::ResumeTimed(double gameTime) {
    timedDue_.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < timed_.size(); ++i) {
        if (timed_[i].dueAt <= gameTime + kTimeEpsilon) {
            timedDue_.push_back(std::move(timed_[i]));
        } else if (kept++ != i) {
            // `kept` has already advanced, hence the -1. With only the first of three entries due,
            // entry 1 moves to slot 0 and entry 2 to slot 1; an entry already in place is not
            // moved onto itself.
            timed_[kept - 1] = std::move(timed_[i]);
        }
    }
    timed_.erase(timed_.begin() + static_cast<std::ptrdiff_t>(kept), timed_.end());
    // Equal due times fall back to the order of queuing, which `std::sort` alone would not keep.
    std::sort(timedDue_.begin(), timedDue_.end(), [](const Timed& a, const Timed& b) {
        return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.sequence < b.sequence;
    });
    for (Timed& timed : timedDue_) {
        if (timed.routine != 0) {
            Resume(timed.routine);
        } else if (!timed.ownerLife || timed.ownerLife->alive) {
            timed.call();
        }
    }
    timedDue_.clear();
}

void Scheduler::ResumeEndOfFrame() {
    endOfFrameDue_.clear();
    // Swapping leaves an empty list for routines that wait again while these resume, so they run
    // at the next end of frame instead of looping in this one.
    endOfFrameDue_.swap(endOfFrameWaiters_);
    for (std::uint64_t id : endOfFrameDue_) {
        Resume(id);
    }
}

void Scheduler::ResumeFixedStepWaiters() {
    // Routines that begin to wait while these resume wait for the next step's end.
    fixedStepDue_.clear();
    fixedStepDue_.swap(fixedStepWaiters_);
    for (std::uint64_t id : fixedStepDue_) {
        Resume(id);
    }
}

}  // namespace engine

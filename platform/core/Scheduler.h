#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class Component;

/// Owns the running routines and the delayed calls, and resumes them at their
/// frame points. A routine or delayed call dies with its owner component; a
/// routine also stops when the owner's object is deactivated.
class Scheduler {
public:
    ~Scheduler();

    /// Takes the routine, runs it up to its first wait, and returns its id.
    std::uint64_t Start(Component* owner, Routine routine);
    /// Stops one routine; unknown ids are ignored.
    void Stop(std::uint64_t id);
    /// Stops every routine owned by `owner`.
    void StopAllOf(const Component* owner);
    /// Number of live routines (for tests and benchmarks).
    std::size_t RoutineCount() const { return routines_.size(); }

    /// Calls `call` once `delay` seconds of game time have passed; dropped if `owner`
    /// (when not null) is gone by then.
    void CallLater(const Object* owner, float delay, std::function<void()> call);

    // Frame points, called by the runtime.
    void ResumeFrameWaiters(std::uint64_t frame);
    void ResumeTimed(double gameTime);
    void ResumeEndOfFrame();
    void ResumeFixedStepWaiters();

    // Used by the awaiters.
    void WaitNextFrame(std::uint64_t id);
    void WaitEndOfFrame(std::uint64_t id);
    void WaitFixedStep(std::uint64_t id);
    void WaitSeconds(std::uint64_t id, float seconds);

    void SetClock(const double* gameTime, const std::uint64_t* frame) {
        gameTime_ = gameTime;
        frame_ = frame;
    }

private:
    struct Entry {
        Routine::Handle handle;
        const Component* owner = nullptr;
        std::shared_ptr<LifeToken> ownerLife;
        bool running = false;
        bool cancelled = false;
    };
    struct Timed {
        double dueAt;
        std::uint64_t sequence;
        std::uint64_t routine;  // 0 for a delayed call
        std::shared_ptr<LifeToken> ownerLife;
        std::function<void()> call;
    };

    void Resume(std::uint64_t id);
    void Destroy(std::map<std::uint64_t, Entry>::iterator it);

    std::map<std::uint64_t, Entry> routines_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> frameWaiters_;  // (frame queued, id)
    std::vector<std::uint64_t> endOfFrameWaiters_;
    std::vector<Timed> timed_;
    std::vector<std::uint64_t> frameWaitersDue_;
    std::vector<Timed> timedDue_;
    std::vector<std::uint64_t> endOfFrameDue_;
    std::vector<std::uint64_t> fixedStepWaiters_;
    std::vector<std::uint64_t> fixedStepDue_;
    std::uint64_t nextId_ = 1;
    std::uint64_t nextSequence_ = 1;
    const double* gameTime_ = nullptr;
    const std::uint64_t* frame_ = nullptr;
};

}  // namespace engine

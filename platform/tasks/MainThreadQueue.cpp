/*
 * Work handed over by other threads collects in one vector under one mutex, and a component's
 * per-frame Update takes it out and runs it. Post merely stores a call, so EnsureDrained has to
 * put that component into the current runtime before queued work runs by itself.
 */
#include "platform/tasks/MainThreadQueue.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"

namespace engine {

namespace {

std::mutex queueMutex;
std::vector<std::function<void()>> queued;

class MainThreadQueueDrainer : public ComponentOf<MainThreadQueueDrainer> {
public:
    void Update() override { MainThreadQueue::Drain(); }
};

}  // namespace

void MainThreadQueue::Post(std::function<void()> call) {
    const std::lock_guard lock(queueMutex);
    queued.push_back(std::move(call));
}

void MainThreadQueue::EnsureDrained() {
    // Calls left by an earlier test's workers must not run in the next one.
    static const bool resettable = [] {
        StaticState::Register([] {
            const std::lock_guard lock(queueMutex);
            queued.clear();
        });
        return true;
    }();
    (void)resettable;
    if (!Runtime::HasCurrent()) {
        return;
    }
    Runtime& runtime = Runtime::Current();
    // Looks for the component in the runtime itself instead of keeping a flag, so repeated calls
    // add no second drainer and a new runtime gets its own.
    for (GameObject* object : runtime.SceneObjects()) {
        if (object->GetComponent<MainThreadQueueDrainer>() != nullptr) {
            return;
        }
    }
    GameObject* host = runtime.CreateObject("MainThreadQueue");
    host->AddComponent<MainThreadQueueDrainer>();
    runtime.DontDestroyOnLoad(host);
}

std::size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> calls;
    {
        const std::lock_guard lock(queueMutex);
        // Takes the batch under the lock but runs it after release: a call that posts again would
        // otherwise lock a mutex its own thread already holds.
        calls.swap(queued);
    }
    for (std::function<void()>& call : calls) {
        call();
    }
    return calls.size();
}

std::size_t MainThreadQueue::PendingCount() {
    const std::lock_guard lock(queueMutex);
    return queued.size();
}

}  // namespace engine

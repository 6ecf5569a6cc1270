/*
 * Keeps posted calls in one process-wide queue and runs them from a component on a persistent
 * object. Post adds the call and makes sure that object exists; the component's Update then
 * empties the queue.
 */
#include "platform/services/FrameCalls.h"

#include <deque>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"

namespace engine {
namespace {

// The queue is a function-local static, so it exists whenever it is first asked for, even during
// static initialisation.
std::deque<std::function<void()>>& Pending() {
    static std::deque<std::function<void()>> pending;
    return pending;
}

Ref<GameObject>& HostRef() {
    static Ref<GameObject> host;
    return host;
}

const bool registered = [] {
    StaticState::Register([] {
        Pending().clear();
        HostRef() = Ref<GameObject>();
    });
    return true;
}();

class FrameCallsRunner : public ComponentOf<FrameCallsRunner> {
public:
    void Update() override {
        // Only what was queued before this step: a call that posts again runs next frame.
        std::deque<std::function<void()>> due;
        due.swap(Pending());
        while (!due.empty()) {
            // Taken off the list before it runs, so the call is owned here alone.
            std::function<void()> call = std::move(due.front());
            due.pop_front();
            call();
        }
    }
};

}  // namespace

void FrameCalls::Post(std::function<void()> call) {
    Pending().push_back(std::move(call));
    if (Runtime::HasCurrent()) {
        Host();
    }
}

std::size_t FrameCalls::PendingCount() {
    return Pending().size();
}

GameObject& FrameCalls::Host() {
    Ref<GameObject>& host = HostRef();
    // An empty reference, as after a static-state reset, leads to a new host.
    if (!host) {
        Runtime& runtime = Runtime::Current();
        GameObject* object = runtime.CreateObject("MobileServices");
        object->AddComponent<FrameCallsRunner>();
        runtime.DontDestroyOnLoad(object);
        host = object;
    }
    return *host;
}

}  // namespace engine

/*
 * Links a component to its game object and, through that, to the runtime and its scheduler.
 * SetEnabled, IsActiveAndEnabled and StartRoutine cope with a component that has no object yet;
 * GetTransform, StopRoutine and Invoke need one. Execution orders live in a process-wide map keyed
 * by class.
 */
#include "platform/core/Component.h"

#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"

namespace engine {

namespace {
std::map<std::type_index, int>& Orders() {
    static std::map<std::type_index, int> orders = [] {
        StaticState::Register([] { Orders().clear(); });
        return std::map<std::type_index, int>();
    }();
    return orders;
}
}  // namespace

void ExecutionOrder::Set(std::type_index type, int order) {
    Orders()[type] = order;
}

int ExecutionOrder::Of(std::type_index type) {
    auto it = Orders().find(type);
    // Looking up with find adds no entry for classes without a set order.
    return it != Orders().end() ? it->second : 0;
}

// Only the enabled flag is copied here; the object link, lifecycle flags and sequence start at
// their defaults, so a copy begins unattached.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Transform& Component::GetTransform() const {
    return gameObject_->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (gameObject_ != nullptr) {
        gameObject_->GetRuntime().OnEnabledChanged(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && IsAlive() && gameObject_ != nullptr && gameObject_->ActiveInHierarchy();
}

std::uint64_t Component::StartRoutine(Routine routine) {
    // A routine cannot run for an inactive or destroyed owner; it is dropped.
    if (!IsAlive() || gameObject_ == nullptr || !gameObject_->ActiveInHierarchy()) {
        // Zero tells the caller that nothing was started.
        return 0;
    }
    return gameObject_->GetRuntime().GetScheduler().Start(this, std::move(routine));
}

void Component::StopRoutine(std::uint64_t id) {
    gameObject_->GetRuntime().GetScheduler().Stop(id);
}

void Component::Invoke(std::function<void()> call, float delay) {
    gameObject_->GetRuntime().GetScheduler().CallLater(this, delay, std::move(call));
}

int Component::ExecutionOrder() const {
    // typeid yields the most derived class, so an order set for a base class does not reach its
    // subclasses.
    return ExecutionOrder::Of(std::type_index(typeid(*this)));
}

}  // namespace engine

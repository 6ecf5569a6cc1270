#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"

namespace engine {

/// The static `Instance` of a class: a weak reference, so a destroyed instance reads as absent.
/// Put back to empty by `StaticState::ResetAll`.
template <class T>
class InstanceSlot {
public:
    InstanceSlot() {
        StaticState::Register([this] { ref_ = Ref<T>(); });
    }
    InstanceSlot(const InstanceSlot&) = delete;
    InstanceSlot& operator=(const InstanceSlot&) = delete;

    T* Get() const { return ref_.Get(); }
    void Set(T* instance) { ref_ = Ref<T>(instance); }
    void Clear() { ref_ = Ref<T>(); }

private:
    Ref<T> ref_;
};

/// When the copy of a persistent single instance removes its scene object.
enum class DuplicateRemoval { Now, EndOfFrame };

/// Scene-bound rule: the first live instance keeps the slot; a later one removes
/// only its own component, at once. Returns whether `self` is the instance.
template <class T>
bool RegisterSceneBound(InstanceSlot<T>& slot, T* self) {
    T* current = slot.Get();
    if (current != nullptr && current != self) {
        self->GetGameObject().GetRuntime().DestroyImmediate(self);
        return false;
    }
    slot.Set(self);
    return true;
}

/// Persistent rule: the first live instance keeps the slot and survives scene loads;
/// a later one destroys its own whole scene object. Returns whether `self` is the instance.
template <class T>
bool RegisterPersistent(InstanceSlot<T>& slot, T* self, DuplicateRemoval removal = DuplicateRemoval::Now) {
    T* current = slot.Get();
    Runtime& runtime = self->GetGameObject().GetRuntime();
    if (current != nullptr && current != self) {
        if (removal == DuplicateRemoval::Now) {
            runtime.DestroyImmediate(&self->GetGameObject());
        } else {
            runtime.Destroy(&self->GetGameObject());
        }
        return false;
    }
    slot.Set(self);
    runtime.DontDestroyOnLoad(&self->GetGameObject());
    return true;
}

/// Newest-wins rule: an older live instance's scene object is destroyed at once.
template <class T>
void RegisterNewestWins(InstanceSlot<T>& slot, T* self) {
    T* current = slot.Get();
    if (current != nullptr && current != self) {
        self->GetGameObject().GetRuntime().DestroyImmediate(&current->GetGameObject());
    }
    slot.Set(self);
}

}  // namespace engine

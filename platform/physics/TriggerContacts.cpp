#include "platform/physics/TriggerContacts.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

// Calls `receiver`'s live, enabled components; stops as soon as either collider is gone. The components
// are listed first (a callback may add or remove some), into `components`, kept between calls.
void SendEnter(GameObject& receiver, const Ref<Collider>& self, const Ref<Collider>& other,
               std::vector<Ref<Component>>& components) {
    components.clear();
    for (const auto& component : receiver.Components()) {
        components.emplace_back(component.get());
    }
    for (const Ref<Component>& component : components) {
        if (!self || !other) {
            return;
        }
        if (component && component->IsActiveAndEnabled()) {
            component->OnTriggerEnter(*other);
        }
    }
}

// The body's object when `collider` sits below it, else null.
GameObject* BodyObjectAbove(const Collider& collider) {
    Rigidbody* body = collider.AttachedRigidbody();
    if (body == nullptr || &body->GetGameObject() == &collider.GetGameObject()) {
        return nullptr;
    }
    return &body->GetGameObject();
}

void Deliver(const Ref<Collider>& first, const Ref<Collider>& second,
             std::vector<Ref<Component>>& components) {
    if (!first || !second) {
        return;
    }
    const Ref<GameObject> firstObject(&first->GetGameObject());
    const Ref<GameObject> secondObject(&second->GetGameObject());
    const Ref<GameObject> firstBody(BodyObjectAbove(*first));
    const Ref<GameObject> secondBody(BodyObjectAbove(*second));
    const std::pair<const Ref<GameObject>*, bool> receivers[] = {
        {&firstObject, true}, {&secondObject, false}, {&firstBody, true}, {&secondBody, false}};
    for (const auto& [receiver, isFirst] : receivers) {
        if (GameObject* object = receiver->Get()) {
            SendEnter(*object, isFirst ? first : second, isFirst ? second : first, components);
        }
    }
}

}  // namespace

void TriggerContacts::Add(Collider& a, Collider& b) {
    Collider* first = &a;
    Collider* second = &b;
    // Ordering by sequence gives (7, 3) and (3, 7) the same key, so repeats can be merged.
    if (second->Sequence() < first->Sequence()) {
        std::swap(first, second);
    }
    current_.push_back({Key(first->Sequence(), second->Sequence()), first, second});
}

void TriggerContacts::DeliverNew() {
    // A pair reported twice names the same two colliders, so which copy stays does not matter.
    std::sort(current_.begin(), current_.end(),
              [](const Overlap& x, const Overlap& y) { return x.key < y.key; });
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Overlap& x, const Overlap& y) { return x.key == y.key; }),
                   current_.end());
    now_.clear();
    entered_.clear();
    for (const Overlap& overlap : current_) {
        now_.push_back(overlap.key);
        if (!std::binary_search(previous_.begin(), previous_.end(), overlap.key)) {
            entered_.push_back(overlap);
        }
    }
    previous_.swap(now_);
    current_.clear();
    // Callbacks may touch physics (a query re-syncs, destroying a collider), never these lists. The
    // receivers' list is taken out while in use, so a delivery inside a callback would make its own.
    std::vector<Ref<Component>> components = std::move(receivers_);
    for (const Overlap& overlap : entered_) {
        Deliver(overlap.first, overlap.second, components);
    }
    components.clear();
    receivers_ = std::move(components);
}

}  // namespace engine

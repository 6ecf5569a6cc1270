#include "platform/physics/TriggerContacts.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

// Calls `receiver`'s live, enabled components; stops as soon as either collider is gone.
void SendEnter(GameObject& receiver, const Ref<Collider>& self, const Ref<Collider>& other) {
    std::vector<Ref<Component>> components;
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

void Deliver(const Ref<Collider>& first, const Ref<Collider>& second) {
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
            SendEnter(*object, isFirst ? first : second, isFirst ? second : first);
        }
    }
}

}  // namespace

void TriggerContacts::Add(Collider& a, Collider& b) {
    Collider* first = &a;
    Collider* second = &b;
    if (second->Sequence() < first->Sequence()) {
        std::swap(first, second);
    }
    current_.emplace(Key(first->Sequence(), second->Sequence()),
                     std::make_pair(Ref<Collider>(first), Ref<Collider>(second)));
}

void TriggerContacts::DeliverNew() {
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> entered;
    std::set<Key> now;
    for (const auto& [key, pair] : current_) {
        now.insert(now.end(), key);
        if (previous_.count(key) == 0) {
            entered.push_back(pair);
        }
    }
    previous_.swap(now);
    current_.clear();
    for (const auto& [first, second] : entered) {
        Deliver(first, second);
    }
}

}  // namespace engine

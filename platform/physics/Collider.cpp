/*
 * Registers an enabled collider with the runtime's physics world, if there is one, and finds the
 * body it belongs to.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void Collider::OnEnable() {
    if (PhysicsWorld* world = GetGameObject().GetRuntime().GetSystem<PhysicsWorld>()) {
        world->Register(*this);
    }
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = GetGameObject().GetRuntime().GetSystem<PhysicsWorld>()) {
        world->Unregister(*this);
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    // Starts at the collider's own object, so a body there wins over one further up.
    for (const Transform* t = &GetTransform(); t != nullptr; t = t->Parent()) {
        if (Rigidbody* body = t->GetGameObject().GetComponent<Rigidbody>()) {
            return body;
        }
    }
    return nullptr;
}

}  // namespace engine

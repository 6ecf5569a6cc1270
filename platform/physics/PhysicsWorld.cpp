/*
 * Connects the runtime to the simulation behind `impl_`: the fixed step, pointer presses, scene
 * queries and the registration of colliders and bodies all pass through here. What this layer
 * decides itself is small: which existing components to take in, whether a query sees triggers,
 * and what a press hits. Registering only records a component; its Bullet objects follow at the
 * next step or query.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Runtime& runtime, const Settings& settings)
    : gravity(settings.gravity),
      runtime_(runtime),
      impl_(std::make_unique<PhysicsWorldImpl>(settings.pairsAhead)) {
    runtime_.AddSystem(this);
    // Objects made before the world registered with nobody; take them in now.
    for (GameObject* object : runtime_.SceneObjects()) {
        for (const auto& component : object->Components()) {
            if (!component->IsActiveAndEnabled()) {
                continue;
            }
            // Records are keyed by the component's sequence number, so taking in the same
            // component twice still leaves one record.
            if (auto* collider = dynamic_cast<Collider*>(component.get())) {
                Register(*collider);
            } else if (auto* body = dynamic_cast<Rigidbody*>(component.get())) {
                Register(*body);
            }
        }
    }
}

PhysicsWorld::PhysicsWorld(Runtime& runtime) : PhysicsWorld(runtime, Settings()) {}

PhysicsWorld::~PhysicsWorld() {
    runtime_.RemoveSystem(this);
}

PhysicsWorld* PhysicsWorld::Current() {
    return Runtime::HasCurrent() ? Runtime::Current().GetSystem<PhysicsWorld>() : nullptr;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, std::uint32_t layerMask,
                              QueryTriggerInteraction triggers) const {
    // Const only on the surface: the query first brings changed colliders up to date and reuses
    // storage kept in `impl_`, so it does write to the world's state.
    return impl_->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, HitsTriggers(triggers));
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                           QueryTriggerInteraction triggers) const {
    return impl_->Raycast(ray, hit, maxDistance, layerMask, HitsTriggers(triggers));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    impl_->SetLayersCollide(a, b, !ignore);
}

std::size_t PhysicsWorld::BodyCount() const {
    return impl_->BodyCount();
}

std::size_t PhysicsWorld::LiveColliderCount() const {
    return impl_->LiveColliderCount();
}

std::size_t PhysicsWorld::SettledColliderCount() const {
    return impl_->SettledColliderCount();
}

void PhysicsWorld::PhysicsStep(Runtime& runtime, float dt) {
    (void)runtime;
    // Gravity is handed over anew at each step, so a change to the field takes effect at the next
    // one.
    impl_->Step(dt, gravity);
}

void PhysicsWorld::PointerPressed(Runtime& runtime, float x, float y) {
    const Camera* camera = Camera::Main();
    if (camera == nullptr) {
        return;
    }
    const Ray ray = camera->ScreenPointToRay(x, y, runtime.ScreenWidth(), runtime.ScreenHeight());
    RaycastHit hit;
    // The tap catcher is usually a trigger, so presses always see triggers.
    if (Raycast(ray, hit, camera->farClipPlane, kDefaultRaycastLayers, QueryTriggerInteraction::Collide)) {
        // Only the nearest hit within the camera's far plane gets the press. With nothing there,
        // or only objects on the layer the default mask leaves out, no one is told.
        runtime.SendMouseDown(hit.collider->GetGameObject());
    }
}

void PhysicsWorld::Register(Collider& collider) {
    impl_->Add(collider);
}
void PhysicsWorld::Unregister(Collider& collider) {
    // Takes the Bullet objects out at once, unlike Register, because they point back at the
    // collider.
    impl_->Remove(collider);
}
void PhysicsWorld::Register(Rigidbody& body) {
    impl_->Add(body);
}
void PhysicsWorld::Unregister(Rigidbody& body) {
    impl_->Remove(body);
}

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction triggers) const {
    switch (triggers) {
        case QueryTriggerInteraction::Ignore:
            return false;
        case QueryTriggerInteraction::Collide:
            return true;
        case QueryTriggerInteraction::UseGlobal:
            // Leaves the decision to the world-wide flag below.
            break;
    }
    return queriesHitTriggers;
}

}  // namespace engine

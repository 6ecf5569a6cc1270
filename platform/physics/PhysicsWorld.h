#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/Camera.h"
#include "platform/core/Math.h"
#include "platform/core/RuntimeSystem.h"
#include "platform/physics/QueryTriggerInteraction.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

class Collider;
class PhysicsWorldImpl;
class Rigidbody;

/// Default query mask: every layer except Layers::kIgnoreRaycast (2).
constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);

/// The runtime's physics: simulates the rigid bodies and colliders of the scene in the
/// fixed step, reports trigger contacts, answers ray and sphere queries, and turns pointer
/// presses into presses on the collider under the pointer. Destroy it before its runtime.
class PhysicsWorld : public RuntimeSystem {
public:
    struct Settings {
        /// World units per second squared.
        Vector3 gravity{0.0f, -9.81f, 0.0f};
        /// Touching pairs the world makes room for as it is made (their contact points and collision
        /// algorithms; the trigger world gets a quarter): the room costs time at the start whether used
        /// or not, and pairs beyond it take memory as they come. A 100-slider tower keeps a few hundred.
        int pairsAhead = 1024;
    };

    /// Adds itself to `runtime` as a system and takes in the colliders and bodies already enabled.
    PhysicsWorld(Runtime& runtime, const Settings& settings);
    /// The same with the default settings (a defaulted `Settings` argument cannot be spelt inside the class).
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// World units per second squared; may be changed by the scene at any time.
    Vector3 gravity;
    /// Whether queries hit trigger colliders when they ask for `QueryTriggerInteraction::UseGlobal`.
    bool queriesHitTriggers = true;

    /// The world of Runtime::Current(), or null.
    static PhysicsWorld* Current();

    /// Sphere of `radius` swept from `origin` along unit `direction` for at most `maxDistance`.
    /// Skips layers not in `layerMask`; colliders that already overlap the sphere at its start are not
    /// reported.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance, std::uint32_t layerMask = ~0u,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    /// Nearest collider along `ray` within `maxDistance` world units.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask = ~0u,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    /// Rigidbodies taking part in the simulation (for tests and benchmarks).
    std::size_t BodyCount() const;
    /// Colliders every physics step looks at, and those of static objects settled as scenery
    /// (`GameObject::MarkStatic`), which no step looks at again (for tests and benchmarks).
    std::size_t LiveColliderCount() const;
    std::size_t SettledColliderCount() const;
    /// Objects on layers `a` and `b` pass through each other and report no trigger contact
    /// (set before the objects are added). Layers 0..31.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);

    /// Sync transforms in, one simulation substep of `dt` seconds, poses out, trigger contacts.
    void PhysicsStep(Runtime& runtime, float dt) override;
    /// Presses the nearest collider under the pixel, seen from Camera::Main().
    void PointerPressed(Runtime& runtime, float x, float y) override;

private:
    friend class Collider;
    friend class Rigidbody;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    bool HitsTriggers(QueryTriggerInteraction triggers) const;

    Runtime& runtime_;
    std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace engine

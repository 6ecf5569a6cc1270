#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Camera.h"
#include "platform/core/Math.h"
#include "platform/physics/BoxOverlap.h"
#include "platform/physics/LayerCollisionFilter.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/ShapeDescription.h"
#include "platform/physics/TriggerContacts.h"

namespace engine {

class Collider;
class Rigidbody;

/// Bullet behind PhysicsWorld. Two Bullet worlds: a dynamics world with one body per
/// Rigidbody (its solid colliders as one compound) and one per static solid collider; and a
/// collision world with one object per collider, posed from the transforms, which finds the
/// trigger overlaps per collider and answers queries.
class PhysicsWorldImpl {
public:
    /// With room for `pairsAhead` touching pairs in the dynamics world, a quarter of it in the trigger world.
    explicit PhysicsWorldImpl(int pairsAhead);
    ~PhysicsWorldImpl();
    PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
    PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

    void Add(Collider& collider);
    /// Colliders every step looks at, and those settled as scenery.
    std::size_t LiveColliderCount() const { return colliders_.size(); }
    std::size_t SettledColliderCount() const { return settled_.size(); }
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    std::size_t BodyCount() const { return bodies_.size(); }
    void SetLayersCollide(int a, int b, bool collide) { layerFilter_.SetCollides(a, b, collide); }

    /// Transforms in, one substep of `dt` seconds, poses out, trigger contacts delivered.
    void Step(float dt, const Vector3& gravity);

    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance, std::uint32_t layerMask, bool hitTriggers);
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                 bool hitTriggers);

    /// Shared test of every query: layer, trigger setting, and colliders to leave out.
    struct QueryFilter {
        std::uint32_t layerMask = ~0u;
        bool hitTriggers = true;
        const std::vector<const btCollisionObject*>* excluded = nullptr;
        bool Accepts(const btBroadphaseProxy* proxy) const;
    };

private:
    struct ColliderRecord {
        Collider* collider = nullptr;
        /// Sequence of the registered body that owns it; 0 for a static collider.
        std::uint64_t bodyId = 0;
        bool trigger = false;
        bool hasShape = false;
        ShapeDescription shape;
        /// Counts the rebuilds of `shape`, so a body can tell that a part changed without copying it.
        std::uint64_t shapeVersion = 0;
        std::unique_ptr<btCollisionShape> bulletShape;
        std::unique_ptr<btCollisionObject> sensor;
        std::unique_ptr<btRigidBody> staticBody;
        bool posed = false;
        /// The transform's placement and the collider's centre the pose below was worked out from.
        std::uint64_t placementVersion = 0;
        Vector3 center{0.0f};
        /// Layer under which a settled collider sits in the shared compound, -1 if not settled.
        int settledLayer = -1;
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    /// One solid collider inside a body's compound, in the body's frame.
    struct Part {
        std::uint64_t colliderId = 0;
        std::uint64_t shapeVersion = 0;
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool operator==(const Part& other) const = default;
    };

    struct BodyRecord {
        Rigidbody* body = nullptr;
        std::vector<Part> parts;
        /// This step's parts, gathered into kept storage and compared with `parts`.
        std::vector<Part> gathered;
        bool kinematic = false;
        float mass = 0.0f;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        std::unique_ptr<btRigidBody> rigid;
        /// The transform's world pose as last given to or taken from Bullet.
        Vector3 syncedPosition{0.0f};
        Quaternion syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    void SyncColliders();
    void SyncBodies(float dt, const Vector3& gravity);
    void WriteBack();
    void DetectTriggers();
    void PoseCollider(ColliderRecord& record);
    void Settle(std::map<std::uint64_t, ColliderRecord>::iterator it);
    void Unsettle(ColliderRecord& record);
    const ColliderRecord& RecordOf(const Collider& collider) const;
    void RebuildShape(ColliderRecord& record);
    void DropBulletObjects(ColliderRecord& record);
    void RebuildBody(BodyRecord& record, bool kinematic, float mass);
    void RemoveBody(BodyRecord& record);
    void PoseBody(BodyRecord& record);
    void ApplyBodySettings(BodyRecord& record, float dt, const Vector3& gravity);
    void SyncForQuery();
    bool SweepWithBullet(const Vector3& origin, float radius, const Vector3& direction, float distance,
                         RaycastHit& hit, QueryFilter filter);
    Collider* ColliderOf(const btCollisionObject* object) const;

    // Contact manifolds and collision algorithms come from pools made with the world, whose every
    // element is touched when it is made (Bullet's 4096 of each cost about 2 ms a world at start-up); a
    // pool that runs out takes more from the heap.
    static btDefaultCollisionConstructionInfo PoolSizes(int size) {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = size;
        info.m_defaultMaxCollisionAlgorithmPoolSize = size;
        return info;
    }

    // Declared in construction order; the records below go first on destruction.
    LayerCollisionFilter layerFilter_;
    btDefaultCollisionConfiguration dynamicsConfig_;
    btCollisionDispatcher dynamicsDispatcher_{&dynamicsConfig_};
    btDbvtBroadphase dynamicsBroadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld dynamics_{&dynamicsDispatcher_, &dynamicsBroadphase_, &solver_, &dynamicsConfig_};
    btDefaultCollisionConfiguration sensorConfig_;
    BoxOverlapAlgorithm::CreateFunc boxOverlap_;
    btCollisionDispatcher sensorDispatcher_{&sensorConfig_};
    btDbvtBroadphase sensorBroadphase_;
    btCollisionWorld sensors_{&sensorDispatcher_, &sensorBroadphase_, &sensorConfig_};

    // Keyed by component sequence, so Bullet sees objects in creation order on every run.
    std::map<std::uint64_t, ColliderRecord> colliders_;
    // Static solid colliders of static objects, posed once: no step looks at them again. In the
    // dynamics world those of one layer are the children of one static compound body.
    std::map<std::uint64_t, ColliderRecord> settled_;
    struct SettledBody {
        std::unique_ptr<btCompoundShape> shape;
        std::unique_ptr<btRigidBody> body;
    };
    std::map<int, SettledBody> settledBodies_;
    std::map<std::uint64_t, BodyRecord> bodies_;
    TriggerContacts triggers_;
    // Each step's shape description is made into this, so an unchanged shape costs no allocation.
    ShapeDescription describing_;
    // What a sphere cast starts inside, kept between casts.
    std::vector<const btCollisionObject*> overlapsAtStart_;
    // What a sweep's bounds meet, kept between sweeps.
    std::vector<const btBroadphaseProxy*> sweepCandidates_;
    // Which body owns each collider changes only when bodies come or go or objects change parents.
    bool ownersKnown_ = false;
    std::uint64_t ownersHierarchy_ = 0;
};

}  // namespace engine

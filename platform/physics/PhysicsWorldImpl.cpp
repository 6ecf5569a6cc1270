// Index of this file:
// - helpers: collider poses, constraint factors, damping, layer and query filters, result callbacks
// - registration of colliders and bodies
// - a physics step: SyncColliders (trigger-only objects), SyncBodies (bodies and their compound
//   shapes), Bullet's step, WriteBack (poses back to the transforms), DetectTriggers
// - queries: SyncForQuery, the sphere sweep (boxes exactly, anything else through Bullet), rays, and
//   from a Bullet object back to its collider

#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxOverlap.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereSweep.h"

namespace engine {

namespace {

// Dynamics world groups: kinematic and static bodies only meet dynamic ones.
constexpr int kStaticGroup = 1;
// Groups are single bits, so that a mask can name several of them at once.
constexpr int kKinematicGroup = 2;
constexpr int kDynamicGroup = 4;
// Collision world groups: solids only meet triggers and queries.
constexpr int kSolidGroup = 1;
constexpr int kTriggerGroup = 2;
// No stored object is in this group. Rays, sweeps and probes carry it, and both solids and
// triggers name it in their masks, which is how queries get to see them.
constexpr int kQueryGroup = 4;

// Bullet takes a mass of zero for a static body, so a body with no mass or a negative one is
// raised to this and stays dynamic.
constexpr float kMinimumMass = 1e-4f;
// Keeps the end point of a query finite: a caller passing infinity gets a query of 100000 units,
// and hit distances are computed from that same capped length.
constexpr float kMaxQueryDistance = 1e5f;
constexpr float kPlaceholderRadius = 0.05f;

// Shape pose in world space: the object's rotation at its scaled center.
void WorldPose(const Collider& collider, Vector3& position, Quaternion& rotation) {
    const Transform& t = collider.GetTransform();
    position = t.TransformPoint(collider.center);
    rotation = t.Rotation();
}

// Shape pose in the frame of the body's object, from local values only, so it stays
// bit-stable while the body moves.
void PoseInBody(const Collider& collider, const Transform& body, Vector3& position, Quaternion& rotation) {
    // Climbs from the collider to the body, applying scale, rotation and offset of each level on
    // the way and leaving out the body's own pose. A center of (1, 0, 0) on a child at (0, 2, 0)
    // with scale 2 ends at (2, 2, 0) under an unscaled body. Poses taken from world space would
    // change by rounding as the body moves, and SyncBodies would then rebuild the body for
    // nothing.
    Vector3 point = collider.center;
    Quaternion turn(1.0f, 0.0f, 0.0f, 0.0f);
    for (const Transform* t = &collider.GetTransform(); t != nullptr && t != &body; t = t->Parent()) {
        point = t->LocalPosition() + t->LocalRotation() * (t->LocalScale() * point);
        // The parent's turn goes on the left, since it applies after the child's.
        turn = t->LocalRotation() * turn;
    }
    // Bullet bodies carry no scale; the body's own scale goes into the offsets and shapes.
    position = body.LossyScale() * point;
    rotation = turn;
}

// One for a free axis and zero for a frozen one, to be multiplied into velocities: freezing only Y
// gives (1, 0, 1).
Vector3 LinearFactor(RigidbodyConstraints c) {
    return Vector3(HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                   HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                   HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f);
}

Vector3 AngularFactor(RigidbodyConstraints c) {
    return Vector3(HasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                   HasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                   HasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f);
}

// Bullet damps by (1 - d)^dt per step; this d gives the usual v / (1 + drag * dt).
float BulletDamping(float drag, float dt) {
    // No drag means no damping; a step of no length would divide by zero below.
    if (drag <= 0.0f || dt <= 0.0f) {
        return 0.0f;
    }
    // With a drag of 1 and a step of 0.02 this is 1 - 1.02^-50, about 0.63. Bullet then scales the
    // velocity by 0.37^0.02, about 0.98, which is 1 / 1.02 as wanted.
    return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
}

bool LayerAllowed(const Collider& collider, std::uint32_t layerMask) {
    return (Layers::Mask(collider.GetGameObject().Layer()) & layerMask) != 0;
}

}  // namespace

bool PhysicsWorldImpl::QueryFilter::Accepts(const btBroadphaseProxy* proxy) const {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The cast holds only for objects of the trigger world, whose user pointer is a collider. In
    // the dynamics world it can be a Rigidbody.
    const auto* collider = static_cast<const Collider*>(object->getUserPointer());
    if (collider == nullptr || !LayerAllowed(*collider, layerMask)) {
        return false;
    }
    if (!hitTriggers && (proxy->m_collisionFilterGroup & kTriggerGroup) != 0) {
        return false;
    }
    // A null list excludes nothing. The search is linear, which suits the few objects a sphere
    // starts inside.
    return excluded == nullptr || std::find(excluded->begin(), excluded->end(), object) == excluded->end();
}

namespace {

using QueryFilter = PhysicsWorldImpl::QueryFilter;

// Every proxy whose bounds meet the query's, into kept storage.
struct CandidateGatherer : btBroadphaseAabbCallback {
    explicit CandidateGatherer(std::vector<const btBroadphaseProxy*>& found) : candidates(found) {
        // Clearing keeps the capacity, so repeated queries stop allocating once the list has grown
        // large enough.
        candidates.clear();
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // Takes in whatever the bounds test finds; groups, layers and triggers are left for
        // SphereCast to sort out.
        candidates.push_back(proxy);
        return true;
    }
    std::vector<const btBroadphaseProxy*>& candidates;
};

// The closest hit of a ray or a sweep, among the objects the filter accepts.
template <class Closest>
struct FilteredClosest : Closest {
    FilteredClosest(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : Closest(from, to), filter(f) {
        // The base depends on the template argument, so its members are found only through `this`.
        this->m_collisionFilterGroup = kQueryGroup;
        this->m_collisionFilterMask = kSolidGroup | kTriggerGroup;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Bullet's own group and mask test comes first, then the layer, trigger and exclusion
        // rules.
        return Closest::needsCollision(proxy) && filter.Accepts(proxy);
    }
    // A copy, but its `excluded` pointer still refers to the caller's list, which has to outlive
    // the callback.
    QueryFilter filter;
};
using RayCallback = FilteredClosest<btCollisionWorld::ClosestRayResultCallback>;
using SweepCallback = FilteredClosest<btCollisionWorld::ClosestConvexResultCallback>;

// Collects the objects a probe shape touches or penetrates.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* p, const QueryFilter& f,
                    std::vector<const btCollisionObject*>& found)
        : probe(p), filter(f), overlapping(found) {
        overlapping.clear();
        m_collisionFilterGroup = kQueryGroup;
        m_collisionFilterMask = kSolidGroup | kTriggerGroup;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ContactResultCallback::needsCollision(proxy) && filter.Accepts(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet can also report points with a small gap between the shapes; their distance is
        // positive and they do not count.
        if (point.getDistance() <= 0.0f) {
            // The probe may stand on either side of the pair.
            const btCollisionObject* other =
                a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
            // One object can yield several contact points but is listed once.
            if (std::find(overlapping.begin(), overlapping.end(), other) == overlapping.end()) {
                overlapping.push_back(other);
            }
        }
        return 0.0f;
    }
    const btCollisionObject* probe;
    QueryFilter filter;
    // Few at a time (what the probe starts inside), kept by the world between queries.
    std::vector<const btCollisionObject*>& overlapping;
};

}  // namespace

PhysicsWorldImpl::PhysicsWorldImpl(int pairsAhead)
    : dynamicsConfig_(PoolSizes(std::max(pairsAhead, 1))),
      sensorConfig_(PoolSizes(std::max(pairsAhead / 4, 1))) {
    // Only awake objects get their bounds recomputed each step; settled scenery sleeps.
    dynamics_.setForceUpdateAllAabbs(false);
    sensors_.setForceUpdateAllAabbs(false);
    // The world pulls at nothing; ApplyBodySettings gives each dynamic body its own gravity, so
    // that `useGravity` can switch it off for one body.
    dynamics_.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    // A trigger's bounds reach half its size ahead of its motion, so a block gliding by refits its
    // broadphase leaf every few steps, not every step. Which pairs the trigger world finds first changes
    // nothing: contacts are delivered in collider order.
    sensorBroadphase_.m_prediction = 1.0f;
    // Only the trigger world takes this shortcut. The dynamics world needs true contact points to
    // push boxes apart, so it keeps Bullet's own algorithm.
    sensorDispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &boxOverlap_);
    // Both worlds share one filter, so two layers set apart neither collide nor report triggers.
    dynamics_.getPairCache()->setOverlapFilterCallback(&layerFilter_);
    sensors_.getPairCache()->setOverlapFilterCallback(&layerFilter_);
}

// Takes the Bullet objects out of their worlds while shapes and records still exist. Settled
// colliders leave their shared layer body on the way, which goes with its last shape.
PhysicsWorldImpl::~PhysicsWorldImpl() {
    for (auto* records : {&colliders_, &settled_}) {
        for (auto& [id, record] : *records) {
            DropBulletObjects(record);
        }
    }
    for (auto& [id, record] : bodies_) {
        RemoveBody(record);
    }
}

// Only notes the collider; SyncColliders builds its shape and objects, and runs at the start of a
// step and of a query.
void PhysicsWorldImpl::Add(Collider& collider) {
    ColliderRecord& record = colliders_[collider.Sequence()];
    record.collider = &collider;
    // The new collider has no body assigned yet, so the next sync has to look the owners up again.
    ownersKnown_ = false;
}

// Looks in both maps, because settling moves a record from one to the other. A collider that was
// not added is ignored. If it was part of a body, the next SyncBodies finds the part gone and
// rebuilds that body.
void PhysicsWorldImpl::Remove(Collider& collider) {
    for (auto* records : {&colliders_, &settled_}) {
        auto it = records->find(collider.Sequence());
        if (it != records->end()) {
            DropBulletObjects(it->second);
            records->erase(it);
        }
    }
}

void PhysicsWorldImpl::Add(Rigidbody& body) {
    BodyRecord& record = bodies_[body.Sequence()];
    record.body = &body;
    // Colliders below this body may have counted as static until now and have to be assigned to
    // it.
    ownersKnown_ = false;
}

void PhysicsWorldImpl::Remove(Rigidbody& body) {
    auto it = bodies_.find(body.Sequence());
    if (it != bodies_.end()) {
        RemoveBody(it->second);
        bodies_.erase(it);
    }
    // Colliders still carry the removed body's id. The next SyncColliders replaces it before
    // SyncBodies looks ids up, which would throw on a missing one.
    ownersKnown_ = false;
}

// The order matters. Bodies are assembled from the owners and shape versions the colliders' sync
// leaves behind, and triggers are tested last so that they see the poses this step produced.
void PhysicsWorldImpl::Step(float dt, const Vector3& gravity) {
    SyncColliders();
    SyncBodies(dt, gravity);
    // At most one substep, as long as the whole step, so Bullet neither splits the time nor
    // carries a remainder over.
    dynamics_.stepSimulation(dt, 1, dt);
    WriteBack();
    DetectTriggers();
}

void PhysicsWorldImpl::SyncColliders() {
    // Finding an owner means a walk up the hierarchy for each collider, so the results are kept
    // until a collider or body is added, a body is removed, or the hierarchy changes.
    const bool ownersKnown = ownersKnown_ && ownersHierarchy_ == Transform::HierarchyGeneration();
    ownersKnown_ = true;
    ownersHierarchy_ = Transform::HierarchyGeneration();
    // Advanced by hand, since settling takes the current entry out of the map.
    for (auto it = colliders_.begin(); it != colliders_.end();) {
        ColliderRecord& record = it->second;
        Collider& collider = *record.collider;
        // Describes into kept storage and compares with what was built last time, so an unchanged
        // collider costs no rebuild.
        const bool hasShape = ShapeDescription::Describe(collider, describing_);
        if (hasShape != record.hasShape || collider.isTrigger != record.trigger ||
            (hasShape && !(describing_ == record.shape))) {
            // A changed trigger flag needs new objects too: the collision group is set when an
            // object is added to its world.
            DropBulletObjects(record);
            record.hasShape = hasShape;
            record.trigger = collider.isTrigger;
            record.shape = describing_;
            // Lets SyncBodies notice that a body's compound still holds the old shape.
            ++record.shapeVersion;
            RebuildShape(record);
        }
        if (!ownersKnown) {
            const Rigidbody* owner = collider.AttachedRigidbody();
            // Zero stands for no body. An owner that is not registered with this world counts as
            // none, so its colliders are treated as static.
            record.bodyId = owner != nullptr && bodies_.count(owner->Sequence()) != 0 ? owner->Sequence() : 0;
        }

        // Triggers exist only in the trigger world, and colliders of a body become part of its
        // compound, so neither gets a static body of its own.
        const bool isStatic = record.hasShape && !record.trigger && record.bodyId == 0;
        if (isStatic && !record.staticBody) {
            // The stored pose feeds the start transform below and has to be current first.
            PoseCollider(record);
            // Zero mass is what makes the body static for Bullet.
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, record.bulletShape.get());
            info.m_startWorldTransform = ToBullet(record.position, record.rotation);
            record.staticBody = std::make_unique<btRigidBody>(info);
            record.staticBody->setUserPointer(record.collider);
            record.staticBody->setUserIndex(LayerCollisionFilter::kColliderOwner);
            dynamics_.addRigidBody(record.staticBody.get(), kStaticGroup, kDynamicGroup);
        } else if (!isStatic && record.staticBody) {
            // Shape and trigger changes have already dropped the static body above, so what
            // remains is a collider that now belongs to a body. Left in, it would collide
            // alongside that body's compound.
            dynamics_.removeRigidBody(record.staticBody.get());
            record.staticBody.reset();
        }
        PoseCollider(record);
        if (isStatic && collider.GetGameObject().IsStatic()) {
            // The iterator moves on before the call, because the entry it pointed to ends up in
            // the other map.
            Settle(it++);
        } else {
            ++it;
        }
    }
}

// Turns a static collider into scenery. Its sensor stays in the trigger world for triggers and
// queries, while its static body is replaced by a child shape in one body shared by the whole
// layer. SyncColliders walks only the live map, so later moves or shape changes of a settled
// collider are not picked up.
void PhysicsWorldImpl::Settle(std::map<std::uint64_t, ColliderRecord>::iterator it) {
    // Asleep, Bullet neither recomputes their bounds nor pairs two of them; the world keeps them
    // out of the per-step loops.
    ColliderRecord& record = it->second;
    record.sensor->setActivationState(ISLAND_SLEEPING);
    dynamics_.removeRigidBody(record.staticBody.get());
    record.staticBody.reset();

    const int layer = record.collider->GetGameObject().Layer();
    // One body per layer, since the layer filter reads a single layer from the body's user index
    // 2.
    SettledBody& settled = settledBodies_[layer];
    if (!settled.body) {
        // `true` gives the compound a bounds tree, so a contact need not try each child of a large
        // scene.
        settled.shape = std::make_unique<btCompoundShape>(true);
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, settled.shape.get());
        settled.body = std::make_unique<btRigidBody>(info);
        settled.body->setUserIndex(LayerCollisionFilter::kLayerOwner);
        settled.body->setUserIndex2(layer);
        settled.body->setActivationState(ISLAND_SLEEPING);
        dynamics_.addRigidBody(settled.body.get(), kStaticGroup, kDynamicGroup);
    }
    // The shared body stands at the origin without rotation, so a world pose serves as the child's
    // local pose. The shape itself remains owned by the record and is also used by its sensor.
    settled.shape->addChildShape(ToBullet(record.position, record.rotation), record.bulletShape.get());
    // Adding a child does not tell the broadphase, which would go on using the smaller bounds.
    dynamics_.updateSingleAabb(settled.body.get());
    // Kept in the record, so that Unsettle finds the right body even if the object's layer has
    // changed since.
    record.settledLayer = layer;
    // Moves the map node itself: the record keeps its address and nothing in it is copied.
    settled_.insert(colliders_.extract(it));
}

// Takes the collider's shape out of its layer's shared body. This has to happen before the shape
// is freed, because the compound holds only a plain pointer to it.
void PhysicsWorldImpl::Unsettle(ColliderRecord& record) {
    auto it = settledBodies_.find(record.settledLayer);
    record.settledLayer = -1;
    if (it == settledBodies_.end()) {
        return;
    }
    SettledBody& settled = it->second;
    settled.shape->removeChildShape(record.bulletShape.get());
    // The body goes with its last shape; a later Settle on this layer makes a new one.
    if (settled.shape->getNumChildShapes() == 0) {
        dynamics_.removeRigidBody(settled.body.get());
        settledBodies_.erase(it);
    } else {
        dynamics_.updateSingleAabb(settled.body.get());
    }
}

const PhysicsWorldImpl::ColliderRecord& PhysicsWorldImpl::RecordOf(const Collider& collider) const {
    auto it = colliders_.find(collider.Sequence());
    // A collider in neither map makes `at` throw. Those met in a manifold have a record, since
    // their sensors are dropped together with it.
    return it != colliders_.end() ? it->second : settled_.at(collider.Sequence());
}

// Expects the old objects to be gone already. Solids get a sensor as well as triggers, because the
// trigger world is where queries and trigger contacts find them.
void PhysicsWorldImpl::RebuildShape(ColliderRecord& record) {
    if (!record.hasShape) {
        return;
    }
    record.bulletShape = record.shape.Build();
    record.sensor = std::make_unique<btCollisionObject>();
    record.sensor->setCollisionShape(record.bulletShape.get());
    record.sensor->setUserPointer(record.collider);
    record.sensor->setUserIndex(LayerCollisionFilter::kColliderOwner);
    // Forces PoseCollider past its early returns, which would otherwise leave the new sensor at
    // the origin when the collider has not moved.
    record.posed = false;
    // Posed before it is added, so the broadphase starts with the right bounds.
    PoseCollider(record);
    if (record.trigger) {
        sensors_.addCollisionObject(record.sensor.get(), kTriggerGroup,
                                    kSolidGroup | kTriggerGroup | kQueryGroup);
    } else {
        // Solids leave their own group out of the mask, so the trigger world makes no pairs of two
        // solids.
        sensors_.addCollisionObject(record.sensor.get(), kSolidGroup, kTriggerGroup | kQueryGroup);
    }
}

// The shared compound, the static body and the sensor all point at `bulletShape`, so they go first
// and the shape last. Works on a record that has none of them.
void PhysicsWorldImpl::DropBulletObjects(ColliderRecord& record) {
    if (record.settledLayer >= 0) {
        Unsettle(record);
    }
    if (record.staticBody) {
        dynamics_.removeRigidBody(record.staticBody.get());
        record.staticBody.reset();
    }
    if (record.sensor) {
        sensors_.removeCollisionObject(record.sensor.get());
        record.sensor.reset();
    }
    record.bulletShape.reset();
    record.hasShape = false;
}

void PhysicsWorldImpl::PoseCollider(ColliderRecord& record) {
    // Without a shape there is nothing to place.
    if (!record.sensor) {
        return;
    }
    // Most colliders stand still from one step to the next: their transform tells so without any arithmetic.
    const Collider& collider = *record.collider;
    const std::uint64_t placement = collider.GetTransform().PlacementVersion();
    // The center is a plain field that the transform's version knows nothing of, so it is compared
    // separately.
    if (record.posed && placement == record.placementVersion && collider.center == record.center) {
        return;
    }
    record.placementVersion = placement;
    record.center = collider.center;
    Vector3 position;
    Quaternion rotation;
    WorldPose(collider, position, rotation);
    // A transform can be touched and still end in the same place; that needs no new bounds.
    if (record.posed && position == record.position && rotation == record.rotation) {
        return;
    }
    record.posed = true;
    record.position = position;
    record.rotation = rotation;
    const btTransform pose = ToBullet(position, rotation);
    record.sensor->setWorldTransform(pose);
    // The bounds follow the pose here, so the steps and queries need not recompute every object's.
    if (record.sensor->getBroadphaseHandle() != nullptr) {
        sensors_.updateSingleAabb(record.sensor.get());
    }
    if (record.staticBody) {
        // A static collider moved by code: teleport it.
        record.staticBody->setWorldTransform(pose);
        record.staticBody->setInterpolationWorldTransform(pose);
    }
}

void PhysicsWorldImpl::SyncBodies(float dt, const Vector3& gravity) {
    for (auto& [id, record] : bodies_) {
        // Emptied, not freed, so the lists are refilled each step without allocating.
        record.gathered.clear();
    }
    // The map is ordered by sequence number, so the parts arrive in the same order each step and
    // can be compared as lists. Settled colliders have no body and are not missed here.
    for (const auto& [id, record] : colliders_) {
        if (record.bodyId == 0 || !record.hasShape || record.trigger) {
            continue;
        }
        BodyRecord& owner = bodies_.at(record.bodyId);
        Part part;
        part.colliderId = id;
        // Makes a changed shape show up as a changed part, even if its pose is the same.
        part.shapeVersion = record.shapeVersion;
        PoseInBody(*record.collider, owner.body->GetTransform(), part.position, part.rotation);
        owner.gathered.push_back(part);
    }
    for (auto& [id, record] : bodies_) {
        const Rigidbody& body = *record.body;
        const float mass = std::max(body.mass, kMinimumMass);
        // A change of kind, mass or parts means a new Bullet body; otherwise only a changed pose
        // is passed on.
        if (!record.rigid || body.isKinematic != record.kinematic || mass != record.mass ||
            record.gathered != record.parts) {
            RebuildBody(record, body.isKinematic, mass);
        } else {
            PoseBody(record);
        }
        // Runs after a rebuild too, since a new Bullet body starts with default factors, damping
        // and no velocity.
        ApplyBodySettings(record, dt, gravity);
    }
}

// Builds the Bullet body anew from the gathered parts and the object's present pose. The compound
// is not shifted, so the object's origin is the centre of mass.
void PhysicsWorldImpl::RebuildBody(BodyRecord& record, bool kinematic, float mass) {
    RemoveBody(record);
    Rigidbody& body = *record.body;
    const Transform& transform = body.GetTransform();
    record.parts = record.gathered;
    record.kinematic = kinematic;
    record.mass = mass;
    record.syncedPosition = transform.Position();
    record.syncedRotation = transform.Rotation();

    btCollisionShape* shape = nullptr;
    if (record.parts.empty()) {
        // A body of triggers only still falls and moves; it just touches nothing.
        record.shapes.push_back(std::make_unique<btSphereShape>(kPlaceholderRadius));
        shape = record.shapes.back().get();
    } else {
        record.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(record.parts.size()));
        for (const Part& part : record.parts) {
            // The body gets its own copy of each shape instead of the collider's, so a collider
            // can drop or replace its shape without leaving a dangling pointer in the compound.
            record.shapes.push_back(colliders_.at(part.colliderId).shape.Build());
            record.compound->addChildShape(ToBullet(part.position, part.rotation),
                                           record.shapes.back().get());
        }
        shape = record.compound.get();
    }
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (!kinematic) {
        // A kinematic body keeps zero mass and inertia, since forces do not move it.
        shape->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass, nullptr, shape, inertia);
    info.m_startWorldTransform = ToBullet(record.syncedPosition, record.syncedRotation);
    record.rigid = std::make_unique<btRigidBody>(info);
    btRigidBody& rigid = *record.rigid;
    rigid.setUserPointer(record.body);
    rigid.setUserIndex(LayerCollisionFilter::kBodyOwner);
    // Without this flag Bullet would overwrite the body's gravity with the world's when the body
    // is added.
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    int flags = rigid.getCollisionFlags();
    if (kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    if (record.parts.empty()) {
        // Keeps contacts of the placeholder sphere from pushing anything.
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    rigid.setCollisionFlags(flags);
    // Sleeping bodies would keep stale trigger state and need waking on every velocity change.
    rigid.setActivationState(DISABLE_DEACTIVATION);
    if (kinematic) {
        dynamics_.addRigidBody(&rigid, kKinematicGroup, kDynamicGroup);
    } else {
        dynamics_.addRigidBody(&rigid, kDynamicGroup, kStaticGroup | kKinematicGroup | kDynamicGroup);
        // The new Bullet body is at rest. Marking the velocities as changed makes
        // ApplyBodySettings hand the stored ones back, so a body that gains a collider in
        // mid-flight flies on.
        body.velocityChanged_ = true;
        body.angularVelocityChanged_ = true;
    }
    // Done once per body; later rebuilds keep the previous and current poses, so they cause no
    // break in its motion.
    if (!body.hasPose_) {
        body.hasPose_ = true;
        body.previousPosition_ = body.currentPosition_ = record.syncedPosition;
        body.previousRotation_ = body.currentRotation_ = record.syncedRotation;
    }
}

// The Bullet body leaves the world before the shapes it points at are freed. The missing `rigid`
// also tells SyncBodies to build a new one, and a record that was not built yet passes through
// unharmed.
void PhysicsWorldImpl::RemoveBody(BodyRecord& record) {
    if (record.rigid) {
        dynamics_.removeRigidBody(record.rigid.get());
        record.rigid.reset();
    }
    record.compound.reset();
    record.shapes.clear();
}

void PhysicsWorldImpl::PoseBody(BodyRecord& record) {
    Rigidbody& body = *record.body;
    const Transform& transform = body.GetTransform();
    const Vector3 position = transform.Position();
    const Quaternion rotation = transform.Rotation();
    // The synced pose is what the last step or sync left in the transform, so for a dynamic body
    // any difference means that code has moved it since.
    if (record.kinematic) {
        // Bullet derives the kinematic velocity from the previous pose, so contacts push right.
        record.rigid->setWorldTransform(ToBullet(position, rotation));
    } else if (position != record.syncedPosition || rotation != record.syncedRotation) {
        // Moved by code: teleport, keeping the velocity.
        record.rigid->setCenterOfMassTransform(ToBullet(position, rotation));
        // Both poses jump together, so nothing is left of the way between the old place and the
        // new.
        body.previousPosition_ = body.currentPosition_ = position;
        body.previousRotation_ = body.currentRotation_ = rotation;
    }
    record.syncedPosition = position;
    record.syncedRotation = rotation;
}

// Passes the body's settings on before each step, so changes to constraints, gravity or drag need
// no notice of their own.
void PhysicsWorldImpl::ApplyBodySettings(BodyRecord& record, float dt, const Vector3& gravity) {
    Rigidbody& body = *record.body;
    btRigidBody& rigid = *record.rigid;
    if (record.kinematic) {
        // A kinematic body follows its transform. Velocities set on it are dropped, not saved up
        // for when it turns dynamic.
        body.velocityChanged_ = false;
        body.angularVelocityChanged_ = false;
        return;
    }
    const Vector3 linear = LinearFactor(body.constraints);
    const Vector3 angular = AngularFactor(body.constraints);
    rigid.setLinearFactor(ToBullet(linear));
    rigid.setAngularFactor(ToBullet(angular));
    rigid.setGravity(body.useGravity ? ToBullet(gravity) : btVector3(0.0f, 0.0f, 0.0f));
    rigid.setDamping(BulletDamping(body.drag, dt), BulletDamping(body.angularDrag, dt));
    // Sent only when code has set it; otherwise the velocity Bullet computed in the last step
    // stays in force.
    if (body.velocityChanged_) {
        body.velocityChanged_ = false;
        // Frozen axes lose their share: (3, 4, 0) with Y frozen becomes (3, 0, 0).
        rigid.setLinearVelocity(ToBullet(body.velocity_ * linear));
    }
    if (body.angularVelocityChanged_) {
        body.angularVelocityChanged_ = false;
        rigid.setAngularVelocity(ToBullet(body.angularVelocity_ * angular));
    }
}

// Carries the step's result back to the transforms and bodies. Kinematic bodies keep the pose read
// in the sync and only have their previous and current poses moved on.
void PhysicsWorldImpl::WriteBack() {
    for (auto& [id, record] : bodies_) {
        Rigidbody& body = *record.body;
        if (!record.kinematic) {
            btRigidBody& rigid = *record.rigid;
            btTransform pose = rigid.getWorldTransform();
            const Vector3 linear = LinearFactor(body.constraints);
            const bool rotationFrozen = HasConstraint(body.constraints, RigidbodyConstraints::FreezeRotation);
            // Frozen axes keep their exact value, whatever rounding Bullet did.
            Vector3 position = FromBullet(pose.getOrigin());
            for (int axis = 0; axis < 3; ++axis) {
                if (linear[axis] == 0.0f) {
                    // The value from before the step is put back, so tiny errors cannot add up
                    // over many steps.
                    position[axis] = record.syncedPosition[axis];
                }
            }
            const Quaternion rotation =
                rotationFrozen ? record.syncedRotation : FromBullet(pose.getRotation());
            // Bullet has to get the corrected pose as well, or its next step would start from the
            // drifted one.
            if (position != FromBullet(pose.getOrigin()) || rotationFrozen) {
                pose.setOrigin(ToBullet(position));
                if (rotationFrozen) {
                    pose.setRotation(ToBullet(rotation));
                }
                rigid.setWorldTransform(pose);
            }
            Transform& transform = body.GetTransform();
            // A body at rest leaves its transform untouched, so nothing that watches for changes
            // is stirred.
            if (position != record.syncedPosition) {
                transform.SetPosition(position);
            }
            if (rotation != record.syncedRotation) {
                transform.SetRotation(rotation);
            }
            // Read back instead of taken from `position`: under a parent the transform may return
            // a slightly different value, and PoseBody would take that for a move by code and
            // teleport the body.
            record.syncedPosition = transform.Position();
            record.syncedRotation = transform.Rotation();
            body.velocity_ = FromBullet(rigid.getLinearVelocity()) * linear;
            body.angularVelocity_ = FromBullet(rigid.getAngularVelocity()) * AngularFactor(body.constraints);
        }
        // The last step's pose becomes the previous one before the new pose is stored; the other
        // way round both would be equal.
        body.previousPosition_ = body.currentPosition_;
        body.previousRotation_ = body.currentRotation_;
        body.currentPosition_ = record.syncedPosition;
        body.currentRotation_ = record.syncedRotation;
    }
}

void PhysicsWorldImpl::DetectTriggers() {
    // WriteBack has just moved the bodies' transforms, so their sensors have to follow before
    // pairs are sought. Settled colliders stay where they are.
    for (auto& [id, record] : colliders_) {
        PoseCollider(record);
    }
    // Every pose, and with it every bound, is current (PoseCollider): only the pairs and their contacts.
    sensors_.computeOverlappingPairs();
    sensorDispatcher_.dispatchAllCollisionPairs(sensorBroadphase_.getOverlappingPairCache(),
                                                sensors_.getDispatchInfo(), &sensorDispatcher_);
    for (int i = 0; i < sensorDispatcher_.getNumManifolds(); ++i) {
        btPersistentManifold* manifold = sensorDispatcher_.getManifoldByIndexInternal(i);
        bool touching = false;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            // A manifold lasts as long as its pair does, so it may hold no points or only points
            // with a gap between the shapes.
            touching = touching || manifold->getContactPoint(p).getDistance() <= 0.0f;
        }
        // Fresh points every step, so no point from an earlier step can count as touching now.
        manifold->clearManifold();
        if (!touching) {
            continue;
        }
        const auto* a = static_cast<const Collider*>(manifold->getBody0()->getUserPointer());
        const auto* b = static_cast<const Collider*>(manifold->getBody1()->getUserPointer());
        const ColliderRecord& recordA = RecordOf(*a);
        const ColliderRecord& recordB = RecordOf(*b);
        // Colliders of one body do not trigger each other. Zero means no body, so two colliders
        // without one still count.
        if (recordA.bodyId != 0 && recordA.bodyId == recordB.bodyId) {
            continue;
        }
        // The records supply the writable collider pointers; those taken from the manifold are
        // const here.
        triggers_.Add(*recordA.collider, *recordB.collider);
    }
    // Comes after the loop, when no manifold or record is being read any more.
    triggers_.DeliverNew();
}

void PhysicsWorldImpl::SyncForQuery() {
    // Colliders are enough: queries look only at the trigger world, where a body's colliders are
    // placed by their own transforms. Moves made by code since the last step are thus seen.
    SyncColliders();
}

// Gathers what the sweep's bounds meet, sweeps the sphere at each box in that box's own frame and
// keeps the smallest fraction. When it returns false, `hit` is left as it was.
bool PhysicsWorldImpl::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                  RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                                  bool hitTriggers) {
    // Written as a negated comparison so that NaN is turned away too.
    if (!(radius > 0.0f) || !(maxDistance > 0.0f)) {
        return false;
    }
    SyncForQuery();
    const float distance = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = ToBullet(origin);
    const btVector3 motion = ToBullet(direction * distance);
    const QueryFilter filter{layerMask, hitTriggers, nullptr};
    // Boxes are swept exactly, here; any other shape in the way takes Bullet's general sweep.
    CandidateGatherer gather(sweepCandidates_);
    btVector3 low = from;
    btVector3 high = from;
    // Taken per axis, so a motion in the negative direction works as well. From 0 to 10 along x
    // with a radius of 0.5, the bounds run from -0.5 to 10.5.
    low.setMin(from + motion);
    high.setMax(from + motion);
    const btVector3 grow(radius, radius, radius);
    sensorBroadphase_.aabbTest(low - grow, high + grow, gather);
    const btCollisionObject* best = nullptr;
    SphereSweepHit closest;
    for (const btBroadphaseProxy* proxy : sweepCandidates_) {
        // The bounds test ignores groups and masks, so they are checked here.
        if ((proxy->m_collisionFilterMask & kQueryGroup) == 0 || !filter.Accepts(proxy)) {
            continue;
        }
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) {
            // One accepted shape other than a box hands over the whole query, dropping the best
            // hit so far. Bullet's sweep covers the boxes too, so the nearest hit still comes out.
            return SweepWithBullet(origin, radius, direction, distance, hit, filter);
        }
        const auto* box = static_cast<const btBoxShape*>(object->getCollisionShape());
        const btTransform& pose = object->getWorldTransform();
        const btVector3 start = pose.invXform(from);
        const btVector3 inner = box->getHalfExtentsWithoutMargin();
        // What the sphere starts in is no ground under it.
        if (SphereTouchesBox(start, radius, inner, box->getMargin())) {
            continue;
        }
        const btMatrix3x3& basis = pose.getBasis();
        // The motion is a direction, so it gets only the inverse rotation and not the box's
        // position.
        const btVector3 localMotion(basis.tdotx(motion), basis.tdoty(motion), basis.tdotz(motion));
        SphereSweepHit found;
        if (!SweepSphereAtBox(start, localMotion, radius, inner, box->getMargin(), found)) {
            continue;
        }
        // Of two touched at once, the one made first, whatever order the broadphase gave.
        const bool closer = best == nullptr || found.fraction < closest.fraction ||
                            (found.fraction == closest.fraction &&
                             ColliderOf(object)->Sequence() < ColliderOf(best)->Sequence());
        if (closer) {
            best = object;
            closest.fraction = found.fraction;
            // Back to world space, since hits on differently turned boxes are compared and one of
            // them is returned.
            closest.point = pose * found.point;
            closest.normal = basis * found.normal;
        }
    }
    if (best == nullptr) {
        return false;
    }
    hit.collider = ColliderOf(best);
    hit.point = FromBullet(closest.point);
    hit.normal = glm::normalize(FromBullet(closest.normal));
    // The fraction is a share of the capped distance: 0.25 of a 20 unit sweep is 5 units.
    hit.distance = closest.fraction * distance;
    return true;
}

// Works in two passes: a probe at the start lists what the sphere already touches, then the sweep
// runs with those objects excluded. The filter is taken by value, so setting the exclusion does
// not reach the caller.
bool PhysicsWorldImpl::SweepWithBullet(const Vector3& origin, float radius, const Vector3& direction,
                                       float distance, RaycastHit& hit, QueryFilter filter) {
    btSphereShape sphere(radius);
    const btTransform from = ToBullet(origin, Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    const btTransform to = ToBullet(origin + direction * distance, Quaternion(1.0f, 0.0f, 0.0f, 0.0f));

    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(from);
    OverlapCallback atStart(&probe, filter, overlapsAtStart_);
    // The probe is not added to the world, so it cannot turn up as a hit.
    sensors_.contactTest(&probe, atStart);

    // Set only now, since the first pass has to see the objects that the second leaves out.
    filter.excluded = &atStart.overlapping;
    SweepCallback sweep(from.getOrigin(), to.getOrigin(), filter);
    sensors_.convexSweepTest(&sphere, from, to, sweep);
    if (!sweep.hasHit()) {
        return false;
    }
    hit.collider = ColliderOf(sweep.m_hitCollisionObject);
    hit.point = FromBullet(sweep.m_hitPointWorld);
    hit.normal = glm::normalize(FromBullet(sweep.m_hitNormalWorld));
    hit.distance = sweep.m_closestHitFraction * distance;
    return true;
}

bool PhysicsWorldImpl::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                               bool hitTriggers) {
    // Rejects NaN along with zero and negative lengths.
    if (!(maxDistance > 0.0f)) {
        return false;
    }
    SyncForQuery();
    const float distance = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = ToBullet(ray.origin);
    const btVector3 to = ToBullet(ray.origin + ray.direction * distance);
    // Nothing is excluded, unlike in the sphere sweep, which skips what it starts in.
    RayCallback callback(from, to, QueryFilter{layerMask, hitTriggers, nullptr});
    sensors_.rayTest(from, to, callback);
    if (!callback.hasHit()) {
        return false;
    }
    hit.collider = ColliderOf(callback.m_collisionObject);
    hit.point = FromBullet(callback.m_hitPointWorld);
    hit.normal = glm::normalize(FromBullet(callback.m_hitNormalWorld));
    hit.distance = callback.m_closestHitFraction * distance;
    return true;
}

// Meant for objects of the trigger world, whose user pointer RebuildShape sets to the collider. A
// shared layer body in the dynamics world has no such pointer.
Collider* PhysicsWorldImpl::ColliderOf(const btCollisionObject* object) const {
    return static_cast<Collider*>(object->getUserPointer());
}

}  // namespace engine

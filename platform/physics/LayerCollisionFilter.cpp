/*
 * Keeps Bullet's broadphase from pairing objects whose groups, masks or layers rule each other
 * out. SetCollides fills a table of layer bits. For each candidate pair LayerOf finds both layers
 * through the objects' user indexes, and the table is asked last.
 */
#include "platform/physics/LayerCollisionFilter.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void LayerCollisionFilter::SetCollides(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        return;
    }
    if (collide) {
        // Both rows are kept alike because Collides reads only row a: for 3 and 5, row 3 gets bit
        // 5 and row 5 gets bit 3.
        collides_[a] |= 1u << b;
        collides_[b] |= 1u << a;
    } else {
        collides_[a] &= ~(1u << b);
        collides_[b] &= ~(1u << a);
    }
}

int LayerCollisionFilter::LayerOf(const btCollisionObject* object) {
    // Comes before the pointer test because a shared body carries its layer itself.
    if (object != nullptr && object->getUserIndex() == kLayerOwner) {
        return object->getUserIndex2();
    }
    const void* owner = object != nullptr ? object->getUserPointer() : nullptr;
    if (owner == nullptr) {
        return -1;
    }
    switch (object->getUserIndex()) {
        case kBodyOwner:
            return static_cast<const Rigidbody*>(owner)->GetGameObject().Layer();
        case kColliderOwner:
            return static_cast<const Collider*>(owner)->GetGameObject().Layer();
        default:
            return -1;
    }
}

bool LayerCollisionFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                                   btBroadphaseProxy* proxy1) const {
    // A filter callback replaces Bullet's own group and mask test, so it is repeated here.
    const bool groups = (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) != 0 &&
                        (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) != 0;
    if (!groups) {
        return false;
    }
    const int a = LayerOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const int b = LayerOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    // An unknown or out-of-range layer lets the pair through, which also keeps Collides inside its
    // 32 rows.
    return a < 0 || b < 0 || a >= 32 || b >= 32 || Collides(a, b);
}

}  // namespace engine

#pragma once

#include <array>
#include <cstdint>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

class btCollisionObject;

namespace engine {

/// Keeps Bullet from pairing objects whose layers are set not to collide.
/// Each Bullet object names its owner through its user index and pointer.
class LayerCollisionFilter : public btOverlapFilterCallback {
public:
    /// User index of an object whose user pointer is a Rigidbody.
    static constexpr int kBodyOwner = 1;
    /// User index of an object whose user pointer is a Collider.
    static constexpr int kColliderOwner = 2;
    /// User index of an object shared by several colliders of one layer, kept in its user index 2.
    static constexpr int kLayerOwner = 3;

    LayerCollisionFilter() { collides_.fill(~0u); }

    void SetCollides(int a, int b, bool collide);
    bool Collides(int a, int b) const { return (collides_[a] & (1u << b)) != 0; }

    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

private:
    static int LayerOf(const btCollisionObject* object);

    std::array<std::uint32_t, 32> collides_{};
};

}  // namespace engine

#pragma once

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btTransform.h>

namespace engine {

/// Whether two boxes (half extents, world poses) share any volume: the separating-axis test on their
/// fifteen axes. Touching faces count as overlapping.
bool BoxesOverlap(const btVector3& halfA, const btTransform& poseA, const btVector3& halfB,
                  const btTransform& poseB);

/// The trigger world's box-box pairs: a trigger only asks whether two boxes overlap, never where or how
/// deep, so this answers with the separating-axis test and one contact point in place of Bullet's
/// clipping of the faces (most of a step's collision time went there).
class BoxOverlapAlgorithm : public btActivatingCollisionAlgorithm {
public:
    BoxOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                        const btCollisionObjectWrapper* b);
    ~BoxOverlapAlgorithm() override;
    BoxOverlapAlgorithm(const BoxOverlapAlgorithm&) = delete;
    BoxOverlapAlgorithm& operator=(const BoxOverlapAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
    };

private:
    btPersistentManifold* manifold_ = nullptr;
};

}  // namespace engine

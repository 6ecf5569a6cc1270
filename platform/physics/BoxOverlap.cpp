/*
 * Tells Bullet whether two boxes overlap, through a contact manifold in place of real contact
 * geometry. The algorithm takes a manifold from the dispatcher as it is made, and a run adds one
 * point of negative distance when the separating-axis test finds no gap. Without an overlap it
 * adds nothing and clears nothing, so the reader has to empty the manifold between steps, or an
 * old point would still read as touching.
 */
#include "platform/physics/BoxOverlap.h"

#include <cmath>
#include <new>

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>

namespace engine {

namespace {
// Added to the rotation's magnitudes, so that two edges near parallel (whose cross product is close to
// nothing) cannot separate boxes by rounding alone.
constexpr btScalar kParallelSlack = 1e-6f;
}  // namespace

// Projects both boxes on one candidate axis after another and compares the distance between the
// centres with the sum of the two half widths. The first axis with a gap settles it; no gap on any
// of them means overlap.
bool BoxesOverlap(const btVector3& halfA, const btTransform& poseA, const btVector3& halfB,
                  const btTransform& poseB) {
    const btMatrix3x3& a = poseA.getBasis();
    const btMatrix3x3& b = poseB.getBasis();
    // B's axes and centre in A's frame.
    const btMatrix3x3 r = a.transposeTimes(b);
    const btVector3 d = poseB.getOrigin() - poseA.getOrigin();
    // A's axes are the columns of its basis, so these dot products turn the world offset into A's
    // frame.
    const btVector3 t(a.tdotx(d), a.tdoty(d), a.tdotz(d));
    btScalar abs[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            abs[i][j] = std::fabs(r[i][j]) + kParallelSlack;
        }
    }
    for (int i = 0; i < 3; ++i) {
        // B's half width along A's axis i. Two unrotated boxes of half extent 1 whose centres are
        // 2 apart compare 2 with about 2.000003 and overlap; at 2.1 they are apart.
        const btScalar rb = halfB[0] * abs[i][0] + halfB[1] * abs[i][1] + halfB[2] * abs[i][2];
        if (std::fabs(t[i]) > halfA[i] + rb) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar ra = halfA[0] * abs[0][j] + halfA[1] * abs[1][j] + halfA[2] * abs[2][j];
        // Column j of `r` is B's axis j seen from A, so this is the centre offset along that axis.
        const btScalar along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(along) > ra + halfB[j]) {
            return false;
        }
    }
    // The nine axes across an edge of each.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const btScalar ra = halfA[i1] * abs[i2][j] + halfA[i2] * abs[i1][j];
            const btScalar rb = halfB[j1] * abs[i][j2] + halfB[j2] * abs[i][j1];
            // The axis is A's edge i crossed with B's edge j, not normalised: its length scales
            // both sides of the comparison alike.
            const btScalar along = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(along) > ra + rb) {
                return false;
            }
        }
    }
    return true;
}

BoxOverlapAlgorithm::BoxOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                         const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
    : btActivatingCollisionAlgorithm(info, a, b) {
    // A pair the dispatcher rules out, such as two sleeping objects, gets no manifold, and
    // processCollision then leaves it alone.
    if (m_dispatcher->needsCollision(a->getCollisionObject(), b->getCollisionObject())) {
        manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    }
}

BoxOverlapAlgorithm::~BoxOverlapAlgorithm() {
    if (manifold_ != nullptr) {
        m_dispatcher->releaseManifold(manifold_);
    }
}

void BoxOverlapAlgorithm::processCollision(const btCollisionObjectWrapper* a,
                                           const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                                           btManifoldResult* result) {
    if (manifold_ == nullptr) {
        return;
    }
    result->setPersistentManifold(manifold_);
    const auto* boxA = static_cast<const btBoxShape*>(a->getCollisionShape());
    const auto* boxB = static_cast<const btBoxShape*>(b->getCollisionShape());
    const btTransform& poseA = a->getWorldTransform();
    const btTransform& poseB = b->getWorldTransform();
    if (!BoxesOverlap(boxA->getHalfExtentsWithMargin(), poseA, boxB->getHalfExtentsWithMargin(), poseB)) {
        return;
    }
    // One point between the centres, inside both: the manifold only has to say that they touch.
    const btVector3 middle = (poseA.getOrigin() + poseB.getOrigin()) * 0.5f;
    // The distance of -1 is a mark, not a measured depth: it only has to be at or below zero to
    // count as touching.
    btManifoldPoint point(poseA.invXform(middle), poseB.invXform(middle), btVector3(0.0f, 1.0f, 0.0f), -1.0f);
    point.m_positionWorldOnA = middle;
    point.m_positionWorldOnB = middle;
    manifold_->addManifoldPoint(point);
}

void BoxOverlapAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_ != nullptr) {
        manifolds.push_back(manifold_);
    }
}

btCollisionAlgorithm* BoxOverlapAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
    const btCollisionObjectWrapper* b) {
    // Bullet destroys the algorithm and returns its memory to the dispatcher, so it has to be
    // built in place there.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxOverlapAlgorithm));
    return new (memory) BoxOverlapAlgorithm(info, a, b);
}

}  // namespace engine

/*
 * Compares the world position, rotation, scale and matrix that Transform hands out with the same
 * values worked out recursively from the local ones, bit for bit. The fixture builds a chain of
 * root, arm, hand and finger plus a separate node, other. The tests edit these nodes, and after an
 * edit the comparison reads them all, so a placement left stale by a change further up shows as a
 * mismatch.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "tests/platform/core/CoreTestSupport.h"

namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// The world placement worked out from the root on every call, as it was before any caching.
glm::mat4 ScratchMatrix(const Transform& t) {
    // A point is scaled first, then turned, then moved. Float products depend on their grouping,
    // so regrouping these factors could change the last bits and fail the comparison.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.LocalPosition()) *
                            glm::mat4_cast(t.LocalRotation()) * glm::scale(glm::mat4(1.0f), t.LocalScale());
    return t.Parent() != nullptr ? ScratchMatrix(*t.Parent()) * local : local;
}
// The parent's whole matrix acts on the local position, with w = 1 so that its translation counts.
// Without a parent, local and world position are the same.
Vector3 ScratchPosition(const Transform& t) {
    return t.Parent() != nullptr ? Vector3(ScratchMatrix(*t.Parent()) * glm::vec4(t.LocalPosition(), 1.0f))
                                 : t.LocalPosition();
}
// The parent's rotation stands on the left, so the node's own turn is applied first. Scale plays
// no part here.
Quaternion ScratchRotation(const Transform& t) {
    return t.Parent() != nullptr ? ScratchRotation(*t.Parent()) * t.LocalRotation() : t.LocalRotation();
}
// Scales are multiplied axis by axis, ignoring rotation. With uneven scales under turned nodes,
// the result therefore need not equal the scale contained in the matrix.
Vector3 ScratchScale(const Transform& t) {
    return t.Parent() != nullptr ? ScratchScale(*t.Parent()) * t.LocalScale() : t.LocalScale();
}

// Stricter than ==: 0.0 and -0.0 count as different. T must have no padding bytes, since their
// contents are unspecified.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class TransformCacheTest : public CoreTest {
public:  // the edit table below reaches the nodes through the fixture
    TransformCacheTest() {
        // The order of the names fixes the indices that root() to other() use.
        for (const char* name : {"root", "arm", "hand", "finger", "other"}) {
            nodes.push_back(&runtime.CreateObject(name)->GetTransform());
        }
        // Passing false keeps the child's local values instead of its place in the world.
        arm().SetParent(&root(), false);
        hand().SetParent(&arm(), false);
        finger().SetParent(&hand(), false);
        root().SetLocalPosition({1.0f, 2.0f, 3.0f});
        arm().SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
        hand().SetLocalPosition({0.0f, 0.5f, 1.5f});
        hand().SetLocalScale({2.0f, 1.0f, 0.5f});
        finger().SetLocalPosition({0.3f, 0.0f, 0.2f});
        other().SetLocalPosition({-4.0f, 0.0f, 1.0f});
    }
    Transform& root() { return *nodes[0]; }
    Transform& arm() { return *nodes[1]; }
    Transform& hand() { return *nodes[2]; }
    Transform& finger() { return *nodes[3]; }
    Transform& other() { return *nodes[4]; }

    // Every node's kept placement is bit for bit what the from-scratch arithmetic gives.
    void ExpectAllMatchScratch(const std::string& after) {
        // Reading every node also brings its kept values up to date, so the next edit has to
        // invalidate them again.
        for (const Transform* t : nodes) {
            SCOPED_TRACE(after + ", " + t->GetGameObject().Name());
            EXPECT_TRUE(SameBits(t->Position(), ScratchPosition(*t)));
            EXPECT_TRUE(SameBits(t->Rotation(), ScratchRotation(*t)));
            EXPECT_TRUE(SameBits(t->LossyScale(), ScratchScale(*t)));
            EXPECT_TRUE(SameBits(t->LocalToWorldMatrix(), ScratchMatrix(*t)));
        }
    }

    std::vector<Transform*> nodes;
};

TEST_F(TransformCacheTest, EveryKindOfEditReachesTheKeptPlacementOfEverythingBelowIt) {
    struct Edit {
        const char* what;
        std::function<void(TransformCacheTest&)> apply;
    };
    // The edits build on each other, so their order matters. The hand must already hang under
    // other before other moves, and the finger must be under the arm before the arm tries to
    // become its child. If that loop were accepted, the recursive scratch functions would never
    // end.
    const Edit edits[] = {
        {"root moved",
         [](auto& t) {
             t.root().SetLocalPosition({0.0f, 5.0f, 0.0f});
         }},
        {"root turned",
         [](auto& t) {
             t.root().SetLocalRotation(engine::EulerToQuaternion({10.0f, 0, 0}));
         }},
        {"root turned by angles",
         [](auto& t) {
             t.root().SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
         }},
        {"root scaled",
         [](auto& t) {
             t.root().SetLocalScale({1.5f, 1.5f, 1.5f});
         }},
        {"arm rotated",
         [](auto& t) {
             t.arm().Rotate({0.0f, 0.0f, 20.0f});
         }},
        {"hand placed in the world",
         [](auto& t) {
             // A world position is turned into local values through the parents. The check
             // compares kept and recomputed placement; it does not ask whether the hand lands
             // exactly on these coordinates.
             t.hand().SetPosition({2.0f, 2.0f, 2.0f});
         }},
        {"hand turned in the world",
         [](auto& t) {
             t.hand().SetRotation(engine::EulerToQuaternion({0, 90.0f, 0}));
         }},
        {"hand turned by world angles",
         [](auto& t) {
             t.hand().SetEulerAngles({5.0f, 0.0f, 0.0f});
         }},
        {"finger moved",
         [](auto& t) {
             t.finger().SetLocalPosition({0.0f, 0.0f, 1.0f});
         }},
        {"hand moved under other, keeping its place", [](auto& t) { t.hand().SetParent(&t.other(), true); }},
        {"other moved with the hand on it",
         [](auto& t) {
             t.other().SetLocalPosition({0.0f, -1.0f, 0.0f});
         }},
        {"finger taken off, local values kept", [](auto& t) { t.finger().SetParent(nullptr, false); }},
        {"finger put under the arm", [](auto& t) { t.finger().SetParent(&t.arm(), false); }},
        {"a loop is refused", [](auto& t) { t.arm().SetParent(&t.finger(), true); }},
        {"root scaled with all below",
         [](auto& t) {
             t.root().SetLocalScale({0.5f, 2.0f, 1.0f});
         }},
    };
    ExpectAllMatchScratch("built");
    for (const Edit& edit : edits) {
        edit.apply(*this);
        ExpectAllMatchScratch(edit.what);
    }
}

TEST_F(TransformCacheTest, AnEditBetweenReadsOfOnlySomeNodesStillReachesTheOthers) {
    // Read the finger alone (its ancestors refresh on the way), then move the root twice with no read
    // between; the arm and hand were never read since the first move.
    ExpectAllMatchScratch("built");
    root().SetLocalPosition({3.0f, 0.0f, 0.0f});
    (void)finger().Position();
    root().SetLocalPosition({6.0f, 0.0f, 0.0f});
    // The arm is edited while the root's second move has not yet been read through it, so both
    // changes have to arrive together below.
    arm().SetLocalScale({2.0f, 2.0f, 2.0f});
    // The finger is read first, so its own read must refresh the arm and hand above it.
    EXPECT_TRUE(SameBits(finger().Position(), ScratchPosition(finger())));
    ExpectAllMatchScratch("two moves");
}

}  // namespace

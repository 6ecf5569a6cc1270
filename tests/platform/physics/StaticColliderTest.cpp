/*
 * Checks that box colliders on objects marked static drop out of the live count yet keep acting on
 * the world. Both tests build floors with crates above them, run frames so the world settles the
 * marked colliders, then compare counts and crate heights. The frames must run before the counts
 * are read. The first test also casts against the floor and destroys it; the second varies the
 * floor's layer.
 */
#include "tests/platform/physics/PhysicsTestSupport.h"

namespace {

using engine::BoxCollider;
using engine::Vector3;

using StaticColliderTest = PhysicsTest;

// Scenery is posed once and then left out of the steps, yet it still holds bodies up, answers
// queries and goes when destroyed.
TEST_F(StaticColliderTest, SceneryLeavesTheStepsButStillHoldsBodiesAndAnswersQueries) {
    BoxCollider* ground = MakeGround();
    ground->GetGameObject().MarkStatic();
    BoxCollider* plain = MakeBox("Plain", {8.0f, 0.5f, 8.0f});
    engine::Rigidbody* crate = MakeBody("Crate", {0.0f, 3.0f, 0.0f});
    RunFrames(1);
    EXPECT_EQ(world.SettledColliderCount(), 1u);
    EXPECT_EQ(world.LiveColliderCount(), 2u);  // the crate and the plain static box, not marked

    // 60 frames are 100 steps, or 2 s; the crate's 2.5 unit drop takes about 0.7 s, leaving time
    // to come to rest.
    RunFrames(60);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.05f);
    engine::RaycastHit hit;
    // At x = 3 the ray clears both the crate and the plain box, so only the ground can be hit.
    ASSERT_TRUE(world.Raycast({{3.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, hit, 10.0f));
    EXPECT_EQ(hit.collider, ground);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    ASSERT_TRUE(world.SphereCast({-3.0f, 5.0f, 0.0f}, 0.2f, {0.0f, -1.0f, 0.0f}, hit, 10.0f));
    EXPECT_EQ(hit.collider, ground);
    EXPECT_EQ(plain->GetGameObject().IsStatic(), false);

    runtime.Destroy(&ground->GetGameObject());
    RunFrames(1);
    EXPECT_EQ(world.SettledColliderCount(), 0u);
    // 25 steps of free fall are about 1.3 units, enough to take the crate's centre from 0.5 to
    // below 0.
    RunFrames(15);
    EXPECT_LT(crate->GetTransform().Position().y, 0.0f) << "nothing holds the crate once the scenery is gone";
    EXPECT_FALSE(world.Raycast({{3.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, hit, 10.0f));
}

// Settled colliders of several layers share a body per layer: each keeps its own layer's rule.
TEST_F(StaticColliderTest, SettledSceneryKeepsItsLayersCollisionRule) {
    constexpr int kCrates = 8;
    constexpr int kGhostFloor = 9;
    world.IgnoreLayerCollision(kCrates, kGhostFloor);
    // Only the pair 8 and 9 is ignored, so a floor on the crates' own layer still holds its crate.
    const struct {
        int layer;
        float x;
        bool holds;
    } cases[] = {{0, 0.0f, true}, {kGhostFloor, 5.0f, false}, {kCrates, -5.0f, true}};
    std::vector<engine::Rigidbody*> crates;
    for (const auto& c : cases) {
        // Floors are 2 wide and 5 apart, so no crate can land on a neighbour's floor.
        BoxCollider* floor = MakeBox("Floor", {c.x, -0.5f, 0.0f}, {2.0f, 1.0f, 2.0f});
        floor->GetGameObject().SetLayer(c.layer);
        floor->GetGameObject().MarkStatic();
        engine::Rigidbody* crate = MakeBody("Crate", {c.x, 1.0f, 0.0f});
        crate->GetGameObject().SetLayer(kCrates);
        crates.push_back(crate);
    }
    RunFrames(45);
    EXPECT_EQ(world.SettledColliderCount(), 3u);
    for (std::size_t i = 0; i < crates.size(); ++i) {
        const float y = crates[i]->GetTransform().Position().y;
        if (cases[i].holds) {
            EXPECT_NEAR(y, 0.5f, 0.05f) << "layer " << cases[i].layer;
        } else {
            // The floor's underside is at -1, so the crate's centre has passed right through.
            EXPECT_LT(y, -1.0f) << "layer " << cases[i].layer;
        }
    }
}

}  // namespace

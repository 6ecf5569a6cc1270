/*
 * Drives two boxes at each other along z for several layer pairs and reads from their final order
 * whether they passed through or blocked each other.
 */
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "tests/platform/physics/PhysicsTestSupport.h"

namespace {

class LayerCollisionTest : public PhysicsTest {};

// Two bodies driven head-on at each other for a second; where they end up tells
// whether they met.
TEST_F(LayerCollisionTest, IgnoredLayersPassThroughAndOthersCollide) {
    struct Case {
        int layerA;
        int layerB;
        bool passes;
    };
    // Only the pair 9-9 is ignored; the case 9-0 shows that layer 9 still collides with others.
    world.IgnoreLayerCollision(9, 9);
    const Case cases[] = {{9, 9, true}, {0, 0, false}, {9, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layerA) + "-" + std::to_string(c.layerB));
        engine::Rigidbody* a = MakeBody("A", {0.0f, 5.0f, -2.0f});
        engine::Rigidbody* b = MakeBody("B", {0.0f, 5.0f, 2.0f});
        for (engine::Rigidbody* body : {a, b}) {
            body->useGravity = false;
            body->constraints =
                engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation;
        }
        a->GetGameObject().SetLayer(c.layerA);
        b->GetGameObject().SetLayer(c.layerB);
        // Velocities are set again every frame because a contact would slow the boxes. Unhindered,
        // each covers 4 units in the second, so A ends near z = 2 and B near z = -2.
        for (int i = 0; i < 30; ++i) {
            a->SetVelocity({0.0f, 0.0f, 4.0f});
            b->SetVelocity({0.0f, 0.0f, -4.0f});
            RunFrames(1);
        }
        const float az = a->GetTransform().Position().z;
        const float bz = b->GetTransform().Position().z;
        EXPECT_EQ(az > bz, c.passes) << az << " " << bz;
        // Removed at once so that the next case starts without these boxes.
        runtime.DestroyImmediate(&a->GetGameObject());
        runtime.DestroyImmediate(&b->GetGameObject());
    }
}

}  // namespace

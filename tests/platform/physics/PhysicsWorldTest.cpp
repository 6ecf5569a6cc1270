#include <cstring>
#include <memory>

#include "tests/platform/physics/PhysicsTestSupport.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

/// Instantiates `original` at `position` in its first per-frame step.
class Spawner : public engine::ComponentOf<Spawner> {
public:
    // Must be set before the first Update, which dereferences it without a check.
    engine::Ref<GameObject> original;
    Vector3 position{0.0f};
    engine::Ref<GameObject> spawned;
    void Update() override {
        // Update runs every frame; this guard keeps it from making another copy while one is held.
        if (!spawned) {
            spawned = GetGameObject().GetRuntime().Instantiate(*original, position, engine::Quaternion());
        }
    }
};

using PhysicsWorldTest = PhysicsTest;

TEST_F(PhysicsWorldTest, BodiesTakePartWhileActiveAndJoinBeforeTheNextStepWhenMadeMidFrame) {
    GameObject* original = runtime.Template("Crate", [](GameObject& crate) {
        crate.AddComponent<BoxCollider>();
        crate.AddComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 2.0f});
    });
    auto* spawner = runtime.CreateObject("Spawner")->AddComponent<Spawner>();
    spawner->original = original;
    spawner->position = {0.0f, 10.0f, 0.0f};
    // The template carries a Rigidbody but does not count as a body in the world.
    EXPECT_EQ(world.BodyCount(), 0u);
    RunFrames(1);  // spawned in the per-frame step, after this frame's physics
    ASSERT_TRUE(spawner->spawned);
    EXPECT_EQ(world.BodyCount(), 1u);
    EXPECT_EQ(spawner->spawned->GetTransform().Position(), Vector3(0.0f, 10.0f, 0.0f));
    RunFrames(3);  // five steps: falling and moving with the template's velocity
    const Vector3 moved = spawner->spawned->GetTransform().Position();
    // Five steps of 0.02 s at 2 units per second give 0.2.
    EXPECT_NEAR(moved.z, 0.2f, 1e-4f);
    EXPECT_LT(moved.y, 10.0f);

    spawner->spawned->SetActive(false);
    EXPECT_EQ(world.BodyCount(), 0u);
    RunFrames(3);
    // Compared exactly: an inactive body must not move at all.
    EXPECT_EQ(spawner->spawned->GetTransform().Position(), moved);
    spawner->spawned->SetActive(true);
    EXPECT_EQ(world.BodyCount(), 1u);
    RunFrames(3);
    EXPECT_LT(spawner->spawned->GetTransform().Position().y, moved.y);

    runtime.Destroy(spawner->spawned.Get());
    RunFrames(1);
    EXPECT_EQ(world.BodyCount(), 0u);
}

TEST(PhysicsWorldSetupTest, WorldMadeAfterTheSceneTakesInWhatIsAlreadyEnabled) {
    engine::StaticState::ResetAll();
    engine::Runtime runtime;
    runtime.SetTargetFrameRate(30);
    GameObject* body = runtime.CreateObject("Body");
    body->AddComponent<BoxCollider>();
    body->AddComponent<Rigidbody>();
    // A disabled body that the world must leave out, so the count below is 1 and not 2.
    GameObject* off = runtime.CreateObject("Off");
    off->AddComponent<Rigidbody>()->SetEnabled(false);
    {
        // The inner block ends the world's life before the runtime's, and lets the check after it
        // see that no current world remains.
        engine::PhysicsWorld world(runtime, engine::PhysicsWorld::Settings{{0.0f, -1.0f, 0.0f}});
        EXPECT_EQ(engine::PhysicsWorld::Current(), &world);
        EXPECT_EQ(world.BodyCount(), 1u);
        engine::FixedClockDriver(runtime).RunFrames(30);  // one second at the world's own gravity
        // Velocity is updated before position, so the drop is g t (t + dt) / 2: with g = 1, t = 1
        // and dt = 0.02 that is 0.51, not 0.5.
        EXPECT_NEAR(body->GetTransform().Position().y, -0.5f * 1.0f * (1.0f + 0.02f), 1e-3f);
    }
    EXPECT_EQ(engine::PhysicsWorld::Current(), nullptr);
}

// A small pile of turned boxes falling on each other and on the ground, in a world with room made for
// `pairsAhead` touching pairs.
std::vector<float> SimulatePile(int pairsAhead = engine::PhysicsWorld::Settings{}.pairsAhead) {
    engine::StaticState::ResetAll();
    engine::Runtime runtime;
    runtime.SetTargetFrameRate(30);
    engine::PhysicsWorld::Settings settings;
    settings.pairsAhead = pairsAhead;
    engine::PhysicsWorld world(runtime, settings);
    GameObject* ground = runtime.CreateObject("Ground");
    ground->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    ground->AddComponent<BoxCollider>()->size = {20.0f, 1.0f, 20.0f};
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 6; ++i) {
        GameObject* box = runtime.CreateObject("Box");
        const float f = static_cast<float>(i);
        box->GetTransform().SetPosition({0.3f * f - 0.7f, 1.0f + 1.1f * f, 0.2f * f});
        box->GetTransform().SetEulerAngles({17.0f * f, 29.0f * f, 11.0f * f});
        box->AddComponent<BoxCollider>();
        box->AddComponent<Rigidbody>()->mass = 1.0f + f;
        boxes.push_back(box);
    }
    engine::FixedClockDriver(runtime).RunFrames(60);
    std::vector<float> state;
    for (GameObject* box : boxes) {
        const Vector3 p = box->GetTransform().Position();
        const engine::Quaternion q = box->GetTransform().Rotation();
        state.insert(state.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return state;
}

TEST(PhysicsDeterminismTest, TwoIdenticalRunsGiveBitIdenticalPoses) {
    const std::vector<float> first = SimulatePile();
    const std::vector<float> second = SimulatePile();
    // Sizes must agree first, or the memcmp below could read past the end of the second vector.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // Every box really fell, so the comparison means something.
    for (std::size_t i = 0; i < first.size() / 7; ++i) {
        // Each box must end more than 0.4 below its start. Box 0 starts at 1.0 and, lying flat on
        // the ground, would have its centre at 0.5, under the limit of 0.6.
        EXPECT_LT(first[i * 7 + 1], 1.0f + 1.1f * static_cast<float>(i) - 0.4f) << "box " << i;
    }
}

// The room made ahead for pairs is only memory: a world with room for one pair, whose other pairs take
// memory as they come, plays the pile to the same bits.
TEST(PhysicsDeterminismTest, TheRoomMadeForPairsChangesNoBit) {
    const std::vector<float> roomy = SimulatePile();
    const std::vector<float> cramped = SimulatePile(1);
    ASSERT_EQ(roomy.size(), cramped.size());
    EXPECT_EQ(std::memcmp(roomy.data(), cramped.data(), roomy.size() * sizeof(float)), 0);
}

}  // namespace

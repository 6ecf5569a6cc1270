#include <cmath>

#include "platform/physics/MeshCollider.h"
#include "tests/platform/physics/PhysicsTestSupport.h"

namespace {

using engine::Quaternion;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::Vector3;

/// Sets its body's velocity in its first-frame step, before the body has ever stepped.
class Launcher : public engine::ComponentOf<Launcher> {
public:
    Vector3 velocity{0.0f};
    void Start() override { GetGameObject().GetComponent<Rigidbody>()->SetVelocity(velocity); }
};

/// Moves its object up by `speed` world units per second through the transform, each physics step.
class Lifter : public engine::ComponentOf<Lifter> {
public:
    float speed = 0.0f;
    int steps = 0;
    void FixedUpdate() override {
        ++steps;
        GetTransform().SetPosition(GetTransform().Position() + Vector3(0.0f, speed * 0.02f, 0.0f));
    }
};

using RigidbodyTest = PhysicsTest;

struct FallCase {
    float mass;
    float height;
};

TEST_F(RigidbodyTest, BodyFallsUnderGravityThenRestsOnTheGround) {
    const FallCase cases[] = {{1.0f, 10.0f}, {5.0f, 6.0f}, {0.2f, 3.0f}};
    MakeGround();
    std::vector<Rigidbody*> bodies;
    float x = -6.0f;
    for (const FallCase& c : cases) {
        Rigidbody* body = MakeBody("Falling", {x, c.height, 0.0f});
        body->mass = c.mass;
        bodies.push_back(body);
        x += 6.0f;
    }
    RunFrames(15);  // 25 steps, t = 0.5 s
    const float t = 25 * kStep;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        // Semi-implicit Euler: the drop is g t (t + dt) / 2, i.e. 1/2 g t^2 plus half a step's worth.
        const float drop = 0.5f * kGravity * t * (t + kStep);
        EXPECT_NEAR(bodies[i]->GetTransform().Position().y, cases[i].height - drop, 1e-3f);
        EXPECT_NEAR(bodies[i]->Velocity().y, -kGravity * t, 1e-3f);
        EXPECT_FLOAT_EQ(bodies[i]->GetTransform().Position().x, -6.0f + 6.0f * static_cast<float>(i));
    }
    RunFrames(90);
    for (Rigidbody* body : bodies) {
        EXPECT_NEAR(body->GetTransform().Position().y, 0.5f, 0.02f);  // half its height above the top face
        EXPECT_NEAR(glm::length(body->Velocity()), 0.0f, 0.05f);
    }
}

TEST_F(RigidbodyTest, VelocitySetInTheFirstFrameStepDrivesTheBodyAtThatSpeed) {
    const Vector3 velocities[] = {{2.0f, 0.0f, 0.0f}, {0.0f, 3.0f, -1.0f}, {-1.5f, 0.5f, 4.0f}};
    std::vector<Rigidbody*> bodies;
    std::vector<Vector3> starts;
    float z = 0.0f;
    for (const Vector3& velocity : velocities) {
        starts.emplace_back(0.0f, 0.0f, z);
        Rigidbody* body = MakeBody("Driven", starts.back());
        body->SetUseGravity(false);
        body->GetGameObject().AddComponent<Launcher>()->velocity = velocity;
        bodies.push_back(body);
        z += 20.0f;
    }
    RunFrames(30);  // one second
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        const Vector3 position = bodies[i]->GetTransform().Position();
        const Vector3 expected = starts[i] + velocities[i] * 1.0f;
        EXPECT_NEAR(position.x, expected.x, 1e-4f);
        EXPECT_NEAR(position.y, expected.y, 1e-4f);
        EXPECT_NEAR(position.z, expected.z, 1e-4f);
        EXPECT_NEAR(glm::distance(bodies[i]->Velocity(), velocities[i]), 0.0f, 1e-5f);
    }
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndCarriesADynamicBody) {
    engine::BoxCollider* platformBox = MakeBox("Platform", {0.0f, 0.0f, 0.0f}, {4.0f, 1.0f, 4.0f});
    Rigidbody* platform = platformBox->GetGameObject().AddComponent<Rigidbody>();
    platform->SetKinematic(true);  // gravity stays on: it must not matter
    Rigidbody* rider = MakeBody("Rider", {0.0f, 1.0f, 0.0f});
    RunFrames(30);
    EXPECT_EQ(platform->GetTransform().Position(), Vector3(0.0f));
    EXPECT_NEAR(rider->GetTransform().Position().y, 1.0f, 0.02f);

    auto* lifter = platform->GetGameObject().AddComponent<Lifter>();
    lifter->speed = 1.0f;
    RunFrames(30);
    const float lifted = platform->GetTransform().Position().y;
    EXPECT_NEAR(lifted, 0.02f * static_cast<float>(lifter->steps), 1e-4f);
    EXPECT_NEAR(rider->GetTransform().Position().y, lifted + 1.0f, 0.05f);

    // Made dynamic again, the platform falls away from where the transform left it.
    lifter->speed = 0.0f;
    platform->SetKinematic(false);
    RunFrames(15);
    EXPECT_LT(platform->GetTransform().Position().y, lifted - 0.5f);
}

struct ConstraintCase {
    const char* name;
    RigidbodyConstraints constraints;
    bool frozenPosition[3];
};

TEST_F(RigidbodyTest, FrozenAxesStayExactlyPutUnderVelocityGravityAndContacts) {
    const ConstraintCase cases[] = {
        {"position y and rotation",
         RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation,
         {false, true, false}},
        {"position x and z and rotation",
         RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
             RigidbodyConstraints::FreezeRotation,
         {true, false, true}},
        {"all", RigidbodyConstraints::FreezeAll, {true, true, true}},
    };
    for (const ConstraintCase& c : cases) {
        SCOPED_TRACE(c.name);
        const float offset = static_cast<float>(&c - cases) * 20.0f;
        // A tilted static block overlaps the body at the start, so contacts push and twist it.
        engine::BoxCollider* block = MakeBox("Block", {offset + 0.8f, -0.3f, 0.0f});
        block->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
        Rigidbody* body = MakeBody("Frozen", {offset, 0.0f, 0.0f});
        // Tilted about every axis: Bullet renormalises even a frozen rotation, changing its last bits.
        body->GetTransform().SetLocalEulerAngles(
            {23.0f, 10.0f + 37.0f * static_cast<float>(&c - cases), 71.0f});
        body->constraints = c.constraints;
        body->SetVelocity({1.0f, 5.0f, -2.0f});
        body->SetAngularVelocity({1.0f, 2.0f, 3.0f});
        const Vector3 start = body->GetTransform().Position();
        const Quaternion rotation = body->GetTransform().Rotation();
        RunFrames(30);
        const Vector3 end = body->GetTransform().Position();
        for (int axis = 0; axis < 3; ++axis) {
            if (c.frozenPosition[axis]) {
                EXPECT_EQ(end[axis], start[axis]) << "axis " << axis;
                EXPECT_EQ(body->Velocity()[axis], 0.0f) << "axis " << axis;
            } else {
                EXPECT_GT(std::fabs(end[axis] - start[axis]), 0.1f) << "axis " << axis << " should move";
            }
        }
        EXPECT_EQ(body->GetTransform().Rotation(), rotation);
        runtime.DestroyImmediate(&body->GetGameObject());
        runtime.DestroyImmediate(&block->GetGameObject());
    }
}

// A velocity set along a frozen axis is dropped, not only hidden: driven into a free body it touches, the
// frozen body pushes nothing, and along its free axes it still moves.
TEST_F(RigidbodyTest, AVelocityAlongAFrozenAxisPushesNothing) {
    Rigidbody* frozen = MakeBody("Frozen", {0.0f, 0.0f, 0.0f});
    frozen->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation;
    frozen->SetUseGravity(false);
    Rigidbody* free = MakeBody("Free", {-1.0f, 0.0f, 0.0f});
    free->SetUseGravity(false);
    frozen->SetVelocity({-4.0f, 0.0f, 0.5f});
    RunFrames(15);
    EXPECT_EQ(frozen->GetTransform().Position().x, 0.0f);
    EXPECT_EQ(frozen->Velocity().x, 0.0f);
    EXPECT_GT(frozen->GetTransform().Position().z, 0.2f) << "its free axis moves";
    EXPECT_NEAR(free->GetTransform().Position().x, -1.0f, 0.01f) << "pushed along the frozen axis";
    EXPECT_NEAR(free->Velocity().x, 0.0f, 0.05f);
}

TEST_F(RigidbodyTest, MovingADynamicBodyByCodeTeleportsItAndKeepsItsVelocity) {
    Rigidbody* body = MakeBody("Body", {0.0f, 0.0f, 0.0f});
    body->SetUseGravity(false);
    body->SetVelocity({1.0f, 0.0f, 0.0f});
    RunFrames(3);
    body->GetTransform().SetPosition({10.0f, 5.0f, 0.0f});
    RunFrames(3);  // five steps of 0.02 s at 1 unit per second
    const Vector3 position = body->GetTransform().Position();
    EXPECT_NEAR(position.x, 10.1f, 1e-4f);
    EXPECT_NEAR(position.y, 5.0f, 1e-6f);
}

TEST_F(RigidbodyTest, CollidersBelowABodyFormOneShapeWithTheirOffsetsAndScales) {
    MakeGround();
    // The body's only solid collider hangs below it: a child at -1, scaled to half height.
    engine::GameObject* body = runtime.CreateObject("Body");
    body->GetTransform().SetLocalPosition({0.0f, 3.0f, 0.0f});
    body->AddComponent<Rigidbody>();
    engine::BoxCollider* foot = MakeBox("Foot", {0.0f, -1.0f, 0.0f}, Vector3(1.0f), body);
    foot->GetTransform().SetLocalScale({1.0f, 0.5f, 1.0f});
    foot->center = {0.0f, -0.5f, 0.0f};  // scaled: 0.25 lower still
    // A convex hull on the same body, well clear of the ground, must not change where it rests.
    engine::GameObject* head = runtime.CreateObject("Head", body);
    head->GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    head->AddComponent<engine::MeshCollider>()->points = {
        {-0.3f, -0.3f, -0.3f}, {0.3f, -0.3f, -0.3f}, {-0.3f, 0.3f, -0.3f}, {0.3f, 0.3f, -0.3f},
        {-0.3f, -0.3f, 0.3f},  {0.3f, -0.3f, 0.3f},  {-0.3f, 0.3f, 0.3f},  {0.3f, 0.3f, 0.3f}};
    RunFrames(90);
    // Foot box: centre 1.25 below the body, 0.5 tall, so its bottom is 1.5 below the body.
    EXPECT_NEAR(body->GetTransform().Position().y, 1.5f, 0.02f);
    EXPECT_EQ(world.BodyCount(), 1u);
}

TEST_F(RigidbodyTest, InterpolatedPoseBlendsTheLastTwoSteps) {
    Rigidbody* body = MakeBody("Body", {0.0f, 0.0f, 0.0f});
    body->SetUseGravity(false);
    body->SetVelocity({1.0f, 0.0f, 0.0f});
    Vector3 position;
    Quaternion rotation;
    EXPECT_FALSE(body->InterpolatedPose(0.5f, position, rotation));
    RunFrames(3);
    const float current = body->GetTransform().Position().x;
    ASSERT_TRUE(body->InterpolatedPose(1.0f, position, rotation));
    EXPECT_FLOAT_EQ(position.x, current);
    ASSERT_TRUE(body->InterpolatedPose(0.0f, position, rotation));
    EXPECT_NEAR(position.x, current - kStep, 1e-5f);
    ASSERT_TRUE(body->InterpolatedPose(0.5f, position, rotation));
    EXPECT_NEAR(position.x, current - 0.5f * kStep, 1e-5f);
}

}  // namespace

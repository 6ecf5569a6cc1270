#include <ostream>

#include "platform/core/Camera.h"
#include "platform/core/Layers.h"
#include "platform/physics/MeshCollider.h"
#include "tests/platform/physics/PhysicsTestSupport.h"

namespace {

using engine::BoxCollider;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Vector3;

// OnIgnoreRaycastLayer and Trigger share one thin box below the sphere. The Enclosing and
// Overlapping kinds place a box that already touches the sphere at the start, which the sweep must
// skip in favour of the ground.
enum class Obstacle { None, OnIgnoreRaycastLayer, EnclosingTheStart, OverlappingTheStart, Trigger };

// One row of the sweep table: the scene, the query's settings and the expected result. When hits
// is false, distance and hitObject are not looked at.
struct SweepCase {
    const char* name;
    Obstacle obstacle;
    // The default mask leaves out the ignore-raycast layer; ~0u takes in all layers.
    std::uint32_t layerMask;
    // The world's global setting. It decides only when triggers is UseGlobal; Ignore and Collide
    // override it.
    bool queriesHitTriggers;
    QueryTriggerInteraction triggers;
    float maxDistance;
    bool hits;
    float distance;  // from the start, for a sphere of radius 0.5 at y = 2 swept down
    const char* hitObject;
};

// The obstacle's top face is at y = 1.1: the sphere touches it after 0.4; the ground after 1.5.
const SweepCase kSweepCases[] = {
    {"ground", Obstacle::None, engine::kDefaultRaycastLayers, true, QueryTriggerInteraction::UseGlobal, 5.0f,
     true, 1.5f, "Ground"},
    {"too short", Obstacle::None, engine::kDefaultRaycastLayers, true, QueryTriggerInteraction::UseGlobal,
     1.4f, false, 0.0f, ""},
    {"ignore-raycast layer skipped", Obstacle::OnIgnoreRaycastLayer, engine::kDefaultRaycastLayers, true,
     QueryTriggerInteraction::UseGlobal, 5.0f, true, 1.5f, "Ground"},
    {"ignore-raycast layer in mask", Obstacle::OnIgnoreRaycastLayer, ~0u, true,
     QueryTriggerInteraction::UseGlobal, 5.0f, true, 0.4f, "Obstacle"},
    {"overlapping at start", Obstacle::OverlappingTheStart, engine::kDefaultRaycastLayers, true,
     QueryTriggerInteraction::UseGlobal, 5.0f, true, 1.5f, "Ground"},
    {"enclosing the start", Obstacle::EnclosingTheStart, engine::kDefaultRaycastLayers, true,
     QueryTriggerInteraction::UseGlobal, 5.0f, true, 1.5f, "Ground"},
    {"trigger, global on", Obstacle::Trigger, engine::kDefaultRaycastLayers, true,
     QueryTriggerInteraction::UseGlobal, 5.0f, true, 0.4f, "Obstacle"},
    {"trigger, global off", Obstacle::Trigger, engine::kDefaultRaycastLayers, false,
     QueryTriggerInteraction::UseGlobal, 5.0f, true, 1.5f, "Ground"},
    {"trigger, ignored", Obstacle::Trigger, engine::kDefaultRaycastLayers, true,
     QueryTriggerInteraction::Ignore, 5.0f, true, 1.5f, "Ground"},
    {"trigger, forced", Obstacle::Trigger, engine::kDefaultRaycastLayers, false,
     QueryTriggerInteraction::Collide, 5.0f, true, 0.4f, "Obstacle"},
};

// The case's name in the test list, not the bytes of the struct (which hold a pointer that moves).
void PrintTo(const SweepCase& c, std::ostream* out) {
    *out << c.name;
}

class SphereCastTest : public PhysicsTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(SphereCastTest, DownwardSweepFindsTheRightCollider) {
    const SweepCase& c = GetParam();
    MakeGround();
    if (c.obstacle == Obstacle::EnclosingTheStart) {
        // Size 2 around y = 2 spans y = 1..3, so the sphere, at 1.5..2.5, starts wholly inside.
        MakeBox("Obstacle", {0.0f, 2.0f, 0.0f}, Vector3(2.0f));
    } else if (c.obstacle == Obstacle::OverlappingTheStart) {
        MakeBox("Obstacle", {0.0f, 1.5f, 0.0f},
                {1.0f, 0.4f, 1.0f});  // spans y = 1.3..1.7, the sphere 1.5..2.5
    } else if (c.obstacle != Obstacle::None) {
        // Half of 0.2 above the centre at 1.0 puts the top at 1.1. The sphere's lowest point
        // starts at 1.5, hence the expected travel of 0.4.
        BoxCollider* obstacle = MakeBox("Obstacle", {0.0f, 1.0f, 0.0f}, {1.0f, 0.2f, 1.0f});
        obstacle->isTrigger = c.obstacle == Obstacle::Trigger;
        if (c.obstacle == Obstacle::OnIgnoreRaycastLayer) {
            obstacle->GetGameObject().SetLayer(engine::Layers::kIgnoreRaycast);
        }
    }
    world.queriesHitTriggers = c.queriesHitTriggers;
    RunFrames(1);
    RaycastHit hit;
    const bool hits = world.SphereCast({0.0f, 2.0f, 0.0f}, 0.5f, {0.0f, -1.0f, 0.0f}, hit, c.maxDistance,
                                       c.layerMask, c.triggers);
    // An assertion rather than an expectation: after a wrong result, the hit's fields would mean
    // nothing.
    ASSERT_EQ(hits, c.hits);
    if (!hits) {
        return;
    }
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->GetGameObject().Name(), c.hitObject);
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
    // The distance is how far the centre travels, and the contact lies one radius below it: 2 -
    // 1.5 - 0.5 = 0 for the ground, 2 - 0.4 - 0.5 = 1.1 for the obstacle.
    EXPECT_NEAR(hit.point.y, 2.0f - c.distance - 0.5f, 2e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SphereCastTest, ::testing::ValuesIn(kSweepCases),
                         [](const ::testing::TestParamInfo<SweepCase>& test) {
                             std::string name = test.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

struct ShapeSweepCase {
    const char* name;
    Vector3 from;
    Vector3 direction;
    float turn;  // of the block about y, degrees
    bool hullInTheWay;
    bool hits;
    float distance;
    Vector3 normal;
};

// A 2 x 1 x 2 block at the origin and a sphere of radius 0.5. Bullet rounds a box's edges and corners
// by its margin (0.04 here): the inner box of half extents 0.96, 0.46, 0.96 grown by 0.04, so a sphere
// meets an edge or a corner where its centre comes within 0.54 of the inner box's.
const ShapeSweepCase kShapeSweepCases[] = {
    // Onto the top face: the centre stops 0.5 above y = 0.5.
    {"face", {0.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0.0f, false, true, 2.0f, {0.0f, 1.0f, 0.0f}},
    // 0.34 past the inner edge: the centre stops sqrt(0.54² - 0.34²) = 0.419524 above y = 0.46.
    {"edge",
     {1.3f, 3.0f, 0.0f},
     {0.0f, -1.0f, 0.0f},
     0.0f,
     false,
     true,
     2.120476f,
     {0.62963f, 0.77690f, 0.0f}},
    // 0.34 past both: sqrt(0.54² - 2 · 0.34²) = 0.245764.
    {"corner",
     {1.3f, 3.0f, 1.3f},
     {0.0f, -1.0f, 0.0f},
     0.0f,
     false,
     true,
     2.294236f,
     {0.62963f, 0.45512f, 0.62963f}},
    {"side", {-3.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, false, true, 1.5f, {-1.0f, 0.0f, 0.0f}},
    // Turned corner-on, its inner box's edge at x = -0.96 · sqrt(2) = -1.357645.
    {"turned", {-3.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 45.0f, false, true, 1.102355f, {-1.0f, 0.0f, 0.0f}},
    {"past the edge", {1.55f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0.0f, false, false, 0.0f, Vector3(0.0f)},
    // A hull box (its margin, 0.005, outside its points) on the block: Bullet's general sweep meets it.
    {"hull", {0.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0.0f, true, true, 0.995f, {0.0f, 1.0f, 0.0f}},
};

class SphereCastShapeTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeSweepCase> {};

TEST_P(SphereCastShapeTest, MeetsFacesEdgesAndCornersWhereTheSphereFirstTouches) {
    const ShapeSweepCase& c = GetParam();
    BoxCollider* block = MakeBox("Block", Vector3(0.0f), {2.0f, 1.0f, 2.0f});
    block->GetTransform().SetLocalEulerAngles({0.0f, c.turn, 0.0f});
    if (c.hullInTheWay) {
        engine::GameObject* cap = runtime.CreateObject("Cap");
        cap->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
        auto* hull = cap->AddComponent<engine::MeshCollider>();
        for (const float x : {-0.5f, 0.5f}) {
            for (const float y : {-0.5f, 0.5f}) {
                for (const float z : {-0.5f, 0.5f}) {
                    hull->points.push_back({x, y, z});
                }
            }
        }
    }
    RunFrames(1);
    RaycastHit hit;
    const bool hits = world.SphereCast(c.from, 0.5f, c.direction, hit, 5.0f);
    ASSERT_EQ(hits, c.hits);
    if (!hits) {
        return;
    }
    EXPECT_EQ(hit.collider->GetGameObject().Name(), c.hullInTheWay ? "Cap" : "Block");
    // The exact sweep to float rounding; Bullet's own to its tolerance.
    const float tolerance = c.hullInTheWay ? 2e-3f : 1e-4f;
    EXPECT_NEAR(hit.distance, c.distance, tolerance);
    const Vector3 normal = glm::normalize(c.normal);
    EXPECT_NEAR(glm::dot(hit.normal, normal), 1.0f, tolerance);
    // The point is on the shape: the sphere's centre less its radius along the normal.
    const Vector3 centre = c.from + c.direction * hit.distance;
    EXPECT_NEAR(glm::distance(hit.point, centre - hit.normal * 0.5f), 0.0f, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Cases, SphereCastShapeTest, ::testing::ValuesIn(kShapeSweepCases),
                         [](const ::testing::TestParamInfo<ShapeSweepCase>& test) {
                             std::string name = test.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

void PrintTo(const ShapeSweepCase& c, std::ostream* out) {
    *out << c.name;
}

using PhysicsQueryTest = PhysicsTest;

TEST_F(PhysicsQueryTest, QueriesSeeCollidersMovedOrAddedSinceTheLastStep) {
    BoxCollider* ground = MakeGround();
    RunFrames(1);
    // The top face drops from 0 to -1 and no frame runs before the cast, so the query itself must
    // pick up the move: from 1.5 down to -1 is 2.5.
    ground->GetTransform().SetPosition({0.0f, -1.5f, 0.0f});
    RaycastHit hit;
    ASSERT_TRUE(world.SphereCast({0.0f, 2.0f, 0.0f}, 0.5f, {0.0f, -1.0f, 0.0f}, hit, 5.0f));
    EXPECT_NEAR(hit.distance, 2.5f, 2e-3f);

    // A scaled parent and an offset centre: the box spans y = 1..3.
    engine::GameObject* stand = runtime.CreateObject("Stand");
    stand->GetTransform().SetLocalScale({1.0f, 2.0f, 1.0f});
    // The centre is set after the box is made, and the parent's scale of 2 acts on offset and size
    // alike: y = 0.5..1.5 becomes 1..3.
    MakeBox("Pillar", {0.0f, 0.0f, 0.0f}, Vector3(1.0f), stand)->center = {0.0f, 1.0f, 0.0f};
    ASSERT_TRUE(world.SphereCast({0.0f, 10.0f, 0.0f}, 0.5f, {0.0f, -1.0f, 0.0f}, hit, 20.0f));
    EXPECT_EQ(hit.collider->GetGameObject().Name(), "Pillar");
    // The sphere's lowest point starts at 9.5 and meets the top at 3.
    EXPECT_NEAR(hit.distance, 6.5f, 2e-3f);

    engine::Ray ray;
    ray.origin = {0.0f, 10.0f, 0.0f};
    ray.direction = {0.0f, -1.0f, 0.0f};
    ASSERT_TRUE(world.Raycast(ray, hit, 20.0f));
    // A ray has no radius, so it travels the full 10 - 3 = 7.
    EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-4f);
}

/// Counts the pointer presses on its object.
class PressCounter : public engine::ComponentOf<PressCounter> {
public:
    int presses = 0;
    void OnMouseDown() override { ++presses; }
};

TEST_F(PhysicsQueryTest, PointerPressReachesTheNearestColliderThroughTheMainCamera) {
    engine::GameObject* cameraObject = runtime.CreateObject("Camera");
    cameraObject->SetTag("MainCamera");
    // The camera looks along +z, so it sees the glass at z = -5, then the catcher at 0, then the
    // wide panel at 5.
    cameraObject->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    cameraObject->AddComponent<engine::Camera>();
    // In front of the target but on the ignore-raycast layer: presses pass through.
    BoxCollider* glass = MakeBox("Glass", {0.0f, 0.0f, -5.0f}, {4.0f, 4.0f, 0.1f});
    glass->GetGameObject().SetLayer(engine::Layers::kIgnoreRaycast);
    auto* glassPresses = glass->GetGameObject().AddComponent<PressCounter>();
    BoxCollider* catcher = MakeBox("Catcher", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.1f});
    // Presses are expected to reach trigger colliders too.
    catcher->isTrigger = true;
    auto* catcherPresses = catcher->GetGameObject().AddComponent<PressCounter>();
    BoxCollider* behind = MakeBox("Behind", {0.0f, 0.0f, 5.0f}, {16.0f, 16.0f, 0.1f});
    auto* behindPresses = behind->GetGameObject().AddComponent<PressCounter>();
    RunFrames(1);

    // The ray through the screen's centre runs along the z axis and meets all three boxes, so only
    // layer and distance decide who gets the press.
    const float centerX = static_cast<float>(runtime.ScreenWidth()) / 2.0f;
    const float centerY = static_cast<float>(runtime.ScreenHeight()) / 2.0f;
    runtime.QueueInput({engine::InputEvent::Type::PointerDown, centerX, centerY});
    RunFrames(1);
    EXPECT_EQ(catcherPresses->presses, 1);
    EXPECT_EQ(glassPresses->presses, 0);
    EXPECT_EQ(behindPresses->presses, 0);

    // Near the top edge the ray passes above the catcher and meets the wide panel behind it.
    runtime.QueueInput({engine::InputEvent::Type::PointerDown, centerX, centerY * 0.3f});
    runtime.QueueInput({engine::InputEvent::Type::PointerUp, centerX, centerY});
    RunFrames(1);
    // The counts are totals for the whole test: the catcher's 1 is still the first press.
    EXPECT_EQ(catcherPresses->presses, 1);
    EXPECT_EQ(behindPresses->presses, 1);
}

}  // namespace

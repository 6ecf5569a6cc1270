#include "bench/AllocationCounter.h"
#include "platform/physics/MeshCollider.h"
#include "tests/platform/physics/PhysicsTestSupport.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

class TriggerContactTest : public PhysicsTest {
protected:
    void Listen(GameObject& object) { object.AddComponent<EnterLog>()->log = &log; }
    void Place(GameObject& object, float x) { object.GetTransform().SetPosition({x, 0.0f, 0.0f}); }
};

TEST_F(TriggerContactTest, EnterReachesBothSidesAndTheBodyAboveTheTriggerOncePerOverlap) {
    BoxCollider* wall = MakeBox("Wall", {5.0f, 0.0f, 0.0f});
    GameObject* mover = runtime.CreateObject("Mover");
    Rigidbody* body = mover->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    mover->AddComponent<BoxCollider>()->size = Vector3(0.5f);  // overlaps its own sensor: never a contact
    BoxCollider* sensor = MakeBox("Sensor", {0.0f, 0.0f, 0.0f}, Vector3(1.0f), mover);
    sensor->isTrigger = true;
    Listen(wall->GetGameObject());
    Listen(*mover);
    Listen(sensor->GetGameObject());

    RunFrames(3);
    EXPECT_TRUE(log.empty());
    Place(*mover, 5.0f);
    RunFrames(6);  // many steps inside: still one enter
    const std::vector<std::string> once = {"Wall<-Sensor", "Sensor<-Wall", "Mover<-Wall"};
    EXPECT_EQ(log, once);

    log.clear();
    Place(*mover, 0.0f);
    RunFrames(3);
    EXPECT_TRUE(log.empty());
    Place(*mover, 5.0f);
    RunFrames(3);
    EXPECT_EQ(log, once);
}

/// Puts its object at the next of `xs` in each physics step.
class Track : public engine::ComponentOf<Track> {
public:
    std::vector<float> xs;
    std::size_t next = 0;
    void FixedUpdate() override {
        if (next < xs.size()) {
            GetTransform().SetPosition({xs[next++], 0.0f, 0.0f});
        }
    }
};

TEST_F(TriggerContactTest, SeparatingByAHairForOneStepEntersAgain) {
    BoxCollider* wall = MakeBox("Wall", {5.0f, 0.0f, 0.0f});
    BoxCollider* sensor = MakeBox("Sensor", {0.0f, 0.0f, 0.0f});
    sensor->isTrigger = true;
    sensor->GetGameObject().AddComponent<Rigidbody>()->SetKinematic(true);
    // 3.99 leaves a gap of 0.01: inside the distance at which Bullet keeps contact points.
    sensor->GetGameObject().AddComponent<Track>()->xs = {3.99f, 4.5f, 3.99f, 4.5f, 4.5f, 3.99f, 4.5f};
    Listen(wall->GetGameObject());
    RunFrames(6);
    EXPECT_EQ(log, (std::vector<std::string>(3, "Wall<-Sensor")));
}

// Every step a sensor enters the wall again: once the lists have grown to such a step, a delivery takes no
// memory (the verifier's ticks must allocate nothing while nothing comes or goes).
TEST_F(TriggerContactTest, EnteringAgainOnceTheListsHaveGrownAllocatesNothing) {
    BoxCollider* wall = MakeBox("Wall", {5.0f, 0.0f, 0.0f});
    BoxCollider* sensor = MakeBox("Sensor", {0.0f, 0.0f, 0.0f});
    sensor->isTrigger = true;
    sensor->GetGameObject().AddComponent<Rigidbody>()->SetKinematic(true);
    auto* track = sensor->GetGameObject().AddComponent<Track>();
    for (int i = 0; i < 40; ++i) {
        track->xs.push_back(i % 2 == 0 ? 4.5f : 0.0f);
    }
    Listen(wall->GetGameObject());
    Listen(sensor->GetGameObject());
    RunFrames(6);
    log.reserve(log.size() + 64);  // the test's own record of what was heard
    const long before = AllocationCount();
    RunFrames(12);
    EXPECT_EQ(AllocationCount() - before, 0);
    EXPECT_GE(log.size(), 20u);
}

// A hull (kept contact points, unlike two boxes) teleported straight through a wall to just past its
// far face: the points of the old overlap, carried along, still read as touching. Only the points
// found in this step may count, so the teleport leaves and the way back enters again.
TEST_F(TriggerContactTest, ATeleportThroughAWallLeavesItAndComingBackEntersAgain) {
    BoxCollider* wall = MakeBox("Wall", {0.0f, 0.0f, 0.0f}, {1.0f, 4.0f, 4.0f});
    GameObject* probe = runtime.CreateObject("Probe");
    auto* hull = probe->AddComponent<engine::MeshCollider>();
    for (float x : {-0.5f, 0.5f}) {
        for (float y : {-0.5f, 0.5f}) {
            for (float z : {-0.5f, 0.5f}) {
                hull->points.push_back({x, y, z});
            }
        }
    }
    hull->isTrigger = true;
    probe->AddComponent<Rigidbody>()->SetKinematic(true);
    // Overlapping the wall's near face, then past its far face by a hair, then back.
    probe->AddComponent<Track>()->xs = {-0.9f, -0.9f, 1.01f, 1.01f, 1.01f, -0.9f, -0.9f};
    Listen(wall->GetGameObject());
    RunFrames(6);
    EXPECT_EQ(log, (std::vector<std::string>(2, "Wall<-Probe")));
}

struct OverlapCase {
    const char* name;
    Vector3 triggerTurn;  // Euler degrees
    Vector3 solidTurn;
    Vector3 solidAt;  // the trigger, a unit box, sits at the origin
    bool enters;
};

// Unit boxes a hundredth apart or into each other: face to face, a corner turned towards a face (it
// reaches 0.7071 from the centre), and two edges crossing at right angles, tilted so that their bounds
// overlap, which only the axis across both edges tells apart.
const OverlapCase kOverlapCases[] = {
    {"faces apart", Vector3(0.0f), Vector3(0.0f), {1.01f, 0.0f, 0.0f}, false},
    {"faces into each other", Vector3(0.0f), Vector3(0.0f), {0.99f, 0.0f, 0.0f}, true},
    {"corner short of a face", Vector3(0.0f), {0.0f, 45.0f, 0.0f}, {1.2171f, 0.0f, 0.0f}, false},
    {"corner into a face", Vector3(0.0f), {0.0f, 45.0f, 0.0f}, {1.1971f, 0.0f, 0.0f}, true},
    {"edges crossing apart", {30.0f, 0.0f, 45.0f}, {75.0f, 0.0f, 0.0f}, {0.0f, 1.23341f, 0.71211f}, false},
    {"edges crossing into each other",
     {30.0f, 0.0f, 45.0f},
     {75.0f, 0.0f, 0.0f},
     {0.0f, 1.21608f, 0.70211f},
     true},
};

TEST_F(TriggerContactTest, BoxesTouchWhenTheyShareVolumeWhateverTheirTurn) {
    for (const OverlapCase& c : kOverlapCases) {
        SCOPED_TRACE(c.name);
        engine::StaticState::ResetAll();
        engine::Runtime caseRuntime;
        engine::PhysicsWorld caseWorld(caseRuntime);
        std::vector<std::string> heard;
        GameObject* trigger = caseRuntime.CreateObject("Trigger");
        trigger->GetTransform().SetLocalEulerAngles(c.triggerTurn);
        trigger->AddComponent<BoxCollider>()->isTrigger = true;
        trigger->AddComponent<EnterLog>()->log = &heard;
        GameObject* solid = caseRuntime.CreateObject("Solid");
        solid->GetTransform().SetPosition(c.solidAt);
        solid->GetTransform().SetLocalEulerAngles(c.solidTurn);
        solid->AddComponent<BoxCollider>();
        caseRuntime.Step(kStep);
        EXPECT_EQ(heard.size(), c.enters ? 1u : 0u);
        caseRuntime.DestroyAllObjects();
    }
}

TEST_F(TriggerContactTest, FallingBodyEntersAStaticTriggerOnce) {
    BoxCollider* zone = MakeBox("Zone", {0.0f, 0.0f, 0.0f}, {4.0f, 1.0f, 4.0f});
    zone->isTrigger = true;
    Rigidbody* body = MakeBody("Body", {0.0f, 3.0f, 0.0f});
    Listen(zone->GetGameObject());
    Listen(body->GetGameObject());
    RunFrames(30);  // falls right through: no contact response from a trigger
    EXPECT_LT(body->GetTransform().Position().y, -1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone<-Body", "Body<-Zone"}));
}

TEST_F(TriggerContactTest, DisabledListenersAndDeactivatedObjectsHearNothing) {
    BoxCollider* zone = MakeBox("Zone", {0.0f, 0.0f, 0.0f});
    zone->isTrigger = true;
    BoxCollider* hidden = MakeBox("Hidden", {0.0f, 0.0f, 0.0f});
    BoxCollider* muted = MakeBox("Muted", {0.0f, 0.0f, 0.0f});
    Listen(zone->GetGameObject());
    Listen(hidden->GetGameObject());
    Listen(muted->GetGameObject());
    muted->GetGameObject().GetComponent<EnterLog>()->SetEnabled(false);
    hidden->GetGameObject().SetActive(false);
    RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone<-Muted"}));

    log.clear();
    hidden->GetGameObject().SetActive(true);  // reappearing inside counts as a new overlap
    RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone<-Hidden", "Hidden<-Zone"}));
}

/// Destroys every body that enters it, and drops a fresh trigger into the scene as it does.
class Shredder : public engine::ComponentOf<Shredder> {
public:
    int shredded = 0;
    void OnTriggerEnter(Collider& other) override {
        if (other.AttachedRigidbody() == nullptr) {
            return;
        }
        ++shredded;
        engine::Runtime& runtime = GetGameObject().GetRuntime();
        runtime.DestroyImmediate(&other.GetGameObject());
        GameObject* spawned = runtime.CreateObject("Spawned");
        spawned->AddComponent<BoxCollider>()->isTrigger = true;
    }
};

TEST_F(TriggerContactTest, DestroyingAndCreatingObjectsInsideACallbackIsSafe) {
    BoxCollider* shredder = MakeBox("Shredder", {0.0f, 0.0f, 0.0f}, {6.0f, 1.0f, 6.0f});
    shredder->isTrigger = true;
    auto* shred = shredder->GetGameObject().AddComponent<Shredder>();
    BoxCollider* second = MakeBox("Second", {0.0f, 0.0f, 0.0f}, {6.0f, 1.0f, 6.0f});
    second->isTrigger = true;
    Listen(second->GetGameObject());
    // Two bodies enter both triggers in the same step.
    Rigidbody* a = MakeBody("A", {-1.0f, 0.2f, 0.0f});
    Rigidbody* b = MakeBody("B", {1.0f, 0.2f, 0.0f});
    Listen(a->GetGameObject());
    Listen(b->GetGameObject());
    engine::Ref<GameObject> aObject(&a->GetGameObject());
    engine::Ref<GameObject> bObject(&b->GetGameObject());
    RunFrames(6);
    EXPECT_EQ(shred->shredded, 2);
    EXPECT_FALSE(aObject);
    EXPECT_FALSE(bObject);
    EXPECT_EQ(world.BodyCount(), 0u);
    // Triggers meet triggers. The bodies were gone before their own or the second trigger's
    // turn; the spawned triggers overlap the second one from the next step on.
    EXPECT_EQ(log, (std::vector<std::string>{"Second<-Shredder", "Second<-Spawned", "Second<-Spawned"}));
}

}  // namespace

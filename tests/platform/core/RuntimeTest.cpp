/*
 * Checks the runtime's frame order and the life of objects and components: creation, enabling,
 * cloning, scene changes, destruction and shutdown. Most tests attach Recorders that write
 * "label:callback" into the fixture's log, move time on with the driver in frames of 1/30 s, and
 * compare the log's order or counts. Physics runs on its own interval of 0.02 s, so a frame holds
 * one or two physics steps. Destruction and scene loads usually wait for the end of the frame,
 * which is why many tests check a reference both before and after RunFrame.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Animator.h"
#include "platform/core/Event.h"
#include "platform/core/RuntimeSystem.h"
#include "platform/core/SingleInstance.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

// A type of its own, because execution order is set per type; the callbacks are Recorder's.
class Early : public engine::ComponentOf<Early, Recorder> {};

// Holds one reference into its own template and one out of it, to tell remapped references from
// kept ones.
class Holder : public engine::ComponentOf<Holder> {
public:
    Ref<GameObject> body;
    Ref<GameObject> outside;
};

class RuntimeTest : public CoreTest {
protected:
    // Outside a batch, AddComponent runs Awake and OnEnable before it returns, when label and log
    // are not yet set. Those two callbacks are therefore missing from the log, and counts of
    // "enable" start from zero.
    Recorder* MakeRecorder(const std::string& name, GameObject* parent = nullptr) {
        GameObject* object = runtime.CreateObject(name, parent);
        auto* recorder = object->AddComponent<Recorder>();
        recorder->label = name;
        recorder->log = &log;
        return recorder;
    }
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }
};

// The batch holds back Awake and OnEnable until EndBatch, so both recorders have their label and
// log by then. These two callbacks follow creation order, object by object; the order of -10 moves
// Early ahead only in start, fixed and update.
TEST_F(RuntimeTest, FrameOrderRunsStartsByExecutionOrderThenPhysicsThenUpdate) {
    engine::ExecutionOrder::Set<Early>(-10);
    runtime.BeginBatch();
    MakeRecorder("late");
    auto* early = runtime.CreateObject("early")->AddComponent<Early>();
    early->label = "early";
    early->log = &log;
    runtime.EndBatch();
    EXPECT_EQ(log, (std::vector<std::string>{"late:awake", "late:enable", "early:awake", "early:enable"}));
    log.clear();
    driver.RunFrame();  // 1/30 s: one physics step of 0.02 s
    EXPECT_EQ(log, (std::vector<std::string>{"early:start", "late:start", "early:fixed", "late:fixed",
                                             "early:update", "late:update"}));
}

// Updates come last in a frame, so the end of the log shows their order. b is enabled again before
// a is switched off and on: if components rejoined at the end of the list, the order would be c,
// b, a.
TEST_F(RuntimeTest, ADisabledComponentMissesItsStepsAndRejoinsInItsPlace) {
    Recorder* a = MakeRecorder("a");
    Recorder* b = MakeRecorder("b");
    MakeRecorder("c");
    driver.RunFrames(2);
    b->SetEnabled(false);
    log.clear();
    driver.RunFrame();  // frames of 1/30 s: one or two physics steps
    EXPECT_EQ(Count("b:fixed") + Count("b:update"), 0);
    EXPECT_EQ(log.back(), "c:update");
    EXPECT_EQ(log[log.size() - 2], "a:update");
    b->SetEnabled(true);
    a->SetEnabled(false);
    a->SetEnabled(true);
    log.clear();
    driver.RunFrame();
    const std::vector<std::string> updates(log.end() - 3, log.end());
    EXPECT_EQ(updates, (std::vector<std::string>{"a:update", "b:update", "c:update"}));
    EXPECT_EQ(Count("b:fixed"), Count("a:fixed"));
}

// Shared by all Hearers, which are subscribed only while enabled.
engine::Event<> ping;

/// Hears `ping`; the first to hear it destroys `victim` there and then.
class Hearer : public engine::ComponentOf<Hearer> {
public:
    // Must be set before the first raise, since OnPing uses it unchecked. The component is already
    // subscribed when AddComponent returns.
    std::vector<std::string>* log = nullptr;
    Ref<Hearer> victim;
    void OnEnable() override { ping.Add(this, &Hearer::OnPing); }
    void OnDisable() override { ping.Remove(this, &Hearer::OnPing); }
    void OnPing() {
        log->push_back(GetGameObject().Name());
        if (victim) {
            GetGameObject().GetRuntime().DestroyImmediate(victim.Get());
        }
    }
};

// A raise calls the handlers present when it began, except those whose component was destroyed
// during the raise: their object is gone.
TEST_F(RuntimeTest, ARaiseSkipsAHandlerWhoseComponentWasDestroyedDuringIt) {
    // Handlers are called in the order they subscribed, which here is creation order. The killer
    // has to come first so that the victim is destroyed before its turn, and the bystander shows
    // that the raise goes on past the gap.
    auto* killer = runtime.CreateObject("killer")->AddComponent<Hearer>();
    auto* victim = runtime.CreateObject("victim")->AddComponent<Hearer>();
    auto* bystander = runtime.CreateObject("bystander")->AddComponent<Hearer>();
    for (Hearer* hearer : {killer, victim, bystander}) {
        hearer->log = &log;
    }
    killer->victim = victim;
    // The victim's unsubscription during the raise takes effect only from the next raise.
    ping.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"killer", "bystander"}));
}

/// Reads, while the frame is drawn, which state an animator shows.
class StateReader : public engine::RuntimeSystem {
public:
    engine::Ref<engine::Animator> animator;
    std::string drawn;
    void Render(engine::Runtime&) override { drawn = animator ? animator->CurrentState() : ""; }
};

// Animation comes before rendering: a trigger set in a frame's per-frame step is drawn in that frame.
TEST_F(RuntimeTest, AFrameDrawsTheAnimationItsOwnStepsStarted) {
    engine::AnimatorSystem animation;
    StateReader reader;
    runtime.AddSystem(&reader);
    runtime.AddSystem(&animation);  // added after the reader: the frame's order is not the list's
    auto* animator = runtime.CreateObject("model")->AddComponent<engine::Animator>();
    animator->states = {{"Idle", 0.0f, ""}, {"Jump", 0.5f, "Idle"}};
    animator->transitions = {{"Jump", "Jump"}};
    animator->Play("Idle");
    reader.animator = animator;
    driver.RunFrame();
    EXPECT_EQ(reader.drawn, "Idle");
    // Set between two frames, the trigger is taken up by the next frame's animation. If rendering
    // ran first, the reader would still see "Idle".
    animator->SetTrigger("Jump");
    driver.RunFrame();
    EXPECT_EQ(reader.drawn, "Jump");
    // Both systems are locals and go out of scope before the fixture's runtime does, so they must
    // be taken off its list here.
    runtime.RemoveSystem(&animation);
    runtime.RemoveSystem(&reader);
}

class OnlyUpdates : public engine::ComponentOf<OnlyUpdates> {
public:
    void Update() override {}
};
// Overrides one step and inherits the other, so its hooks must include those of its base class.
class StepsToo : public engine::ComponentOf<StepsToo, OnlyUpdates> {
public:
    void FixedUpdate() override {}
};
class Inert : public engine::ComponentOf<Inert> {};

// Hooks is a set of flags, one for each step the class or its bases override; a component with
// none reports 0.
TEST(ComponentHooksTest, AClassNamesOnlyTheStepsItHas) {
    EXPECT_EQ(OnlyUpdates().Hooks(), engine::Component::kUpdateHook);
    EXPECT_EQ(StepsToo().Hooks(), engine::Component::kUpdateHook | engine::Component::kFixedUpdateHook);
    EXPECT_EQ(Inert().Hooks(), 0);
}

// After the reset, a type reads as order 0 again, so one test's setting cannot reorder the next
// one's components.
TEST_F(RuntimeTest, ExecutionOrdersAreProcessWideStateThatResetsWithTheRest) {
    engine::ExecutionOrder::Set<Early>(-10);
    engine::StaticState::ResetAll();
    EXPECT_EQ(engine::ExecutionOrder::Of(typeid(Early)), 0);
}

// Uses plain TEST because the fixture would create a runtime. The "threadsafe" style runs the test
// binary afresh for the child process instead of continuing from a fork.
TEST(RuntimeCurrentDeathTest, AssertsWithAMessageWhenNoRuntimeExists) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_FALSE(engine::Runtime::HasCurrent());
    EXPECT_DEATH(engine::Runtime::Current(), "Runtime::Current\\(\\) called while no runtime exists");
}

// 30 frames of 1/30 s make one second, and 1 / 0.02 gives 50 steps. A frame's leftover time must
// carry over: with one step per frame there would be only 30.
TEST_F(RuntimeTest, PhysicsStepsFollowTheClockAtFixedIntervals) {
    MakeRecorder("r");
    driver.RunFrames(30);  // one second
    EXPECT_EQ(Count("r:fixed"), 50);
    EXPECT_EQ(runtime.FixedStepCount(), 50u);
    EXPECT_EQ(Count("r:update"), 30);
}

// The first frame puts the runtime in motion, so the component joins between frames and must still
// get its start ahead of physics.
TEST_F(RuntimeTest, ComponentCreatedDuringAFrameStartsBeforeItsFirstPhysicsStep) {
    driver.RunFrame();
    MakeRecorder("new");
    driver.RunFrame();
    ASSERT_GE(log.size(), 2u);  // its creation steps ran before the log was attached
    EXPECT_EQ(log[0], "new:start");
    EXPECT_EQ(log[1], "new:fixed");
}

// Only the parent is destroyed, and the child is watched through references that turn false once
// their target is gone. Its disable and destroy callbacks must each come exactly once.
TEST_F(RuntimeTest, DestroyingAnObjectDestroysItsSubtreeAndReadsAsAbsent) {
    Recorder* parent = MakeRecorder("p");
    Recorder* child = MakeRecorder("c", &parent->GetGameObject());
    Ref<GameObject> childObject(&child->GetGameObject());
    Ref<Recorder> childRef(child);
    driver.RunFrame();
    runtime.Destroy(&parent->GetGameObject());
    EXPECT_TRUE(childObject);  // end of frame, not yet
    driver.RunFrame();
    EXPECT_FALSE(childObject);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(Count("c:disable"), 1);
    EXPECT_EQ(Count("c:destroy"), 1);
}

// The second request must not lead to a second destroy callback. Five frames give 5/30 = 0.167 s,
// short of the delay; the sixth reaches 0.2 s.
TEST_F(RuntimeTest, DelayedDestructionHappensOnceAfterGameTime) {
    Recorder* r = MakeRecorder("r");
    Ref<GameObject> object(&r->GetGameObject());
    runtime.Destroy(object.Get(), 0.2f);
    runtime.Destroy(object.Get(), 0.2f);
    driver.RunFrames(5);  // 0.1667 s
    EXPECT_TRUE(object);
    driver.RunFrames(1);  // 0.2 s
    EXPECT_FALSE(object);
    EXPECT_EQ(Count("r:destroy"), 1);
}

// The copy's `body` must point to the copy's own Body, while `outside` keeps its target, which is
// not part of the template.
TEST_F(RuntimeTest, InstantiateRemapsReferencesInsideTheTemplateOnly) {
    GameObject* outside = runtime.CreateObject("outside");
    GameObject* prefab = runtime.Template("Slider", [&](GameObject& root) {
        GameObject* body = GameObject::Create("Body", &root);
        body->GetTransform().SetLocalPosition({0, 1, 0});
        auto* holder = root.AddComponent<Holder>();
        holder->body = body;
        holder->outside = outside;
    });
    EXPECT_EQ(runtime.FindTemplate("Slider"), prefab);
    // The quaternion takes w first, so this is no rotation: Body's local (0, 1, 0) under a root at
    // (5, 0, 0) ends up at (5, 1, 0).
    GameObject* copy = runtime.Instantiate(*prefab, {5, 0, 0}, engine::Quaternion(1, 0, 0, 0));
    auto* holder = copy->GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->body);
    EXPECT_EQ(&holder->body->GetTransform().Parent()->GetGameObject(), copy);
    EXPECT_EQ(holder->outside.Get(), outside);
    EXPECT_FLOAT_EQ(holder->body->GetTransform().Position().x, 5.0f);
    EXPECT_FLOAT_EQ(holder->body->GetTransform().Position().y, 1.0f);
    EXPECT_FALSE(copy->IsTemplate());
}

// `composed` counts runs of the scene's builder: one for the immediate load and one for the
// deferred load at the end of the frame. The old scene object goes and a new one of the same name
// replaces it, while the keeper stays the same object.
TEST_F(RuntimeTest, SceneLoadKeepsPersistentObjectsOnly) {
    int composed = 0;
    runtime.RegisterScene("Main", [&](engine::Runtime& rt) {
        ++composed;
        rt.CreateObject("scene object");
    });
    runtime.LoadSceneNow("Main");
    GameObject* keeper = runtime.CreateObject("keeper");
    runtime.DontDestroyOnLoad(keeper);
    Ref<GameObject> first(runtime.Find("scene object"));
    runtime.LoadScene("Main");
    EXPECT_TRUE(first);  // replaced at the end of the frame
    driver.RunFrame();
    EXPECT_FALSE(first);
    EXPECT_NE(runtime.Find("scene object"), nullptr);
    EXPECT_EQ(runtime.Find("keeper"), keeper);
    EXPECT_EQ(composed, 2);
}

// The manager is created first, so destroying in plain creation order would take it first and fail
// the test.
TEST_F(RuntimeTest, ShuttingDownDestroysTheSceneBeforeThePersistentObjects) {
    Recorder* manager = MakeRecorder("manager");
    runtime.DontDestroyOnLoad(&manager->GetGameObject());
    MakeRecorder("screen");
    MakeRecorder("child", &MakeRecorder("panel")->GetGameObject());
    log.clear();
    runtime.DestroyAllObjects();
    // A missing entry gives end(), which is not less than the manager's position, so the
    // comparisons below also fail if a callback never came.
    const auto at = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry); };
    ASSERT_NE(at("manager:destroy"), log.end());
    EXPECT_LT(at("screen:destroy"), at("manager:destroy"));
    EXPECT_LT(at("child:destroy"), at("manager:destroy"));
    EXPECT_EQ(Count("manager:destroy"), 1);
    EXPECT_EQ(runtime.SceneObjects().size(), 0u);
}

// The parent is switched off before the first frame, so its start is held back and not lost: once
// the object is active again, the next frame runs it, once.
TEST_F(RuntimeTest, DeactivationDisablesSubtreeAndReactivationEnablesIt) {
    Recorder* parent = MakeRecorder("p");
    MakeRecorder("c", &parent->GetGameObject());
    log.clear();
    parent->GetGameObject().SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"p:disable", "c:disable"}));
    driver.RunFrame();
    EXPECT_EQ(Count("p:start"), 0);
    parent->GetGameObject().SetActive(true);
    driver.RunFrame();
    EXPECT_EQ(Count("c:enable"), 1);
    EXPECT_EQ(Count("c:start"), 1);
}

// Registers itself from Awake, which runs inside AddComponent, so a duplicate is already dealt
// with when that call returns. The slot is static and thus shared by all runtimes in the process.
class Solo : public engine::ComponentOf<Solo> {
public:
    static inline engine::InstanceSlot<Solo> slot;
    bool registered = false;
    void Awake() override { registered = engine::RegisterPersistent(slot, this); }
};

class Bound : public engine::ComponentOf<Bound> {
public:
    static inline engine::InstanceSlot<Bound> slot;
    void Awake() override { engine::RegisterSceneBound(slot, this); }
};

// The two kinds of registration differ in what a duplicate loses. Results are watched through Refs
// because a rejected component, or its whole object, is already destroyed when AddComponent
// returns.
TEST_F(RuntimeTest, SingleInstanceRules) {
    GameObject* first = runtime.CreateObject("first");
    first->AddComponent<Solo>();
    GameObject* second = runtime.CreateObject("second");
    Ref<GameObject> secondRef(second);
    second->AddComponent<Solo>();
    EXPECT_FALSE(secondRef);  // persistent duplicate takes its whole object away
    EXPECT_TRUE(first->IsPersistent());

    GameObject* a = runtime.CreateObject("a");
    auto* boundA = a->AddComponent<Bound>();
    GameObject* b = runtime.CreateObject("b");
    Ref<Bound> boundB(b->AddComponent<Bound>());
    EXPECT_FALSE(boundB);  // scene-bound duplicate removes only its component
    EXPECT_TRUE(b->IsAlive());
    EXPECT_EQ(Bound::slot.Get(), boundA);
    runtime.DestroyImmediate(a);
    EXPECT_EQ(Bound::slot.Get(), nullptr);  // destroyed instance counts as absent
}

}  // namespace

#include <cmath>
#include <vector>

#include "game/characters/CharacterManager.h"
#include "game/flow/GameManager.h"
#include "game/player/MouseDetector.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerTrigger.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/GameFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

struct PlayerLog {
    int jumps = 0;
    int deaths = 0;
    int sideHits = 0;
    int taps = 0;
    // The body's velocity as the latest jump left it, before the step integrates it.
    Vector3 jumpVelocity{0.0f};
    void OnJump() {
        ++jumps;
        jumpVelocity =
            PlayerController::Instance()->GetGameObject().GetComponent<engine::Rigidbody>()->Velocity();
    }
    void OnTap() { ++taps; }
    void OnDeath() { ++deaths; }
    void OnSideHit() { ++sideHits; }
};

// The ways a jump can be asked for: a tap on the tap catcher, the catcher's event
// itself (as if the catcher had let it through) and a press on the player's collider.
enum class Ask { Tap, MouseDownEvent, PressOnPlayer };

class PlayerTest : public GameFixture {
protected:
    // Subscribes before a test loads its scene, so events raised while the scene starts are
    // counted too.
    PlayerTest() {
        PlayerController::PlayerJump.Add(&log, &PlayerLog::OnJump);
        PlayerController::PlayerDied.Add(&log, &PlayerLog::OnDeath);
        PlayerTrigger::Die.Add(&log, &PlayerLog::OnSideHit);
        MouseDetector::MouseDown.Add(&log, &PlayerLog::OnTap);
    }

    // Looked up anew on each call, because the tests that load the scene several times would
    // otherwise hold a reference from the scene before. A scene must be loaded first, as the
    // instance is dereferenced unchecked.
    PlayerController& Player() { return *PlayerController::Instance(); }
    engine::Rigidbody& Body() { return *Player().GetGameObject().GetComponent<engine::Rigidbody>(); }
    // Searches from the player downwards rather than keeping a pointer, so after a change of model
    // it finds the new animator once the old one is gone.
    engine::Animator& Model() { return *Player().GetGameObject().GetComponentInChildren<engine::Animator>(); }
    GameState State() { return GameManager::Instance()->GetGameState(); }

    /// Starts a run and waits until the player's ground sweep has found the ground.
    void StartRunStanding() {
        StartRun();
        // ASSERT_TRUE returns from this helper only: if the ground isn't found within the limit,
        // the test is marked as failed but its body goes on.
        ASSERT_TRUE(RunUntil([&] { return Player().IsGrounded(); }, 30));
    }

    /// Asks for a jump and runs until the physics step it would take effect on has run (a few frames
    /// where no step runs, outside a run): a tap is heard in the next frame, the others at once, and
    /// every ask takes effect at the start of the next step.
    void AskToJump(Ask ask) {
        AskOnly(ask);
        const std::uint64_t step = runtime->FixedStepCount();
        RunUntil([&] { return runtime->FixedStepCount() > step; }, 5);
    }

    void AskOnly(Ask ask) {
        switch (ask) {
            case Ask::Tap:
                Tap();
                RunFrames(1);
                break;
            case Ask::MouseDownEvent:
                MouseDetector::MouseDown.Raise();
                break;
            case Ask::PressOnPlayer:
                runtime->SendMouseDown(Player().GetGameObject());
                break;
        }
    }

    /// Keeps physics from turning or moving the body, so a pose set by the test stays as set.
    void HoldBody() { Body().SetKinematic(true); }

    PlayerLog log;
};

// Tries three moments without a run against three ways of asking, nine combinations, each in a
// freshly loaded scene.
TEST_F(PlayerTest, NoJumpOutsideARunEvenWhileStanding) {
    enum class When { SceneStart, PrepareAfterStanding, GameOver };
    for (When when : {When::SceneStart, When::PrepareAfterStanding, When::GameOver}) {
        for (Ask ask : {Ask::Tap, Ask::MouseDownEvent, Ask::PressOnPlayer}) {
            SCOPED_TRACE(testing::Message()
                         << "when " << static_cast<int>(when) << ", ask " << static_cast<int>(ask));
            // Assigning a fresh value clears the counts but keeps the object's address, which the
            // event subscriptions point to.
            log = PlayerLog{};
            LoadScene();
            RunFrames(10);
            // At scene start no sweep has run yet, so only the other two moments can have a player
            // that counts as standing. Those two matter most: the ground check alone would let
            // them jump.
            if (when != When::SceneStart) {
                StartRunStanding();
                if (when == When::PrepareAfterStanding) {
                    GameManager::Instance()->PrepareGame();
                } else {
                    GameManager::Instance()->GameOver();
                }
                // The sweep no longer runs, so the player still counts as standing.
                ASSERT_TRUE(Player().IsGrounded());
            }
            // Remembered before asking, so the last check also shows that the request itself did
            // not start or end a run.
            const GameState state = State();
            AskToJump(ask);
            RunFrames(2);
            // Outside a run the catcher raises nothing for a real tap. The event raised by hand
            // does get through, which proves that the player refuses the jump itself and does not
            // rely on the catcher.
            EXPECT_EQ(log.taps, ask == Ask::MouseDownEvent ? 1 : 0);
            EXPECT_EQ(log.jumps, 0);
            // A limit rather than an exact zero leaves room for the small motion of a body resting
            // under gravity.
            EXPECT_LT(std::abs(Body().Velocity().y), 1.0f);
            EXPECT_EQ(Model().TriggerCount("Jump"), 0);
            EXPECT_EQ(State(), state);
        }
    }
}

TEST_F(PlayerTest, AJumpReplacesTheWholeVelocityAndPlaysTheAnimationOnce) {
    LoadScene();
    StartRunStanding();
    const float speed = Player().characterJumpSpeed;
    ASSERT_GT(speed, 0.0f);

    // Slide sideways on the ground first: the jump must throw that motion away.
    Body().SetVelocity({3.0f, 0.0f, -2.0f});
    RunFrames(2);
    ASSERT_GT(std::abs(Body().Velocity().x), 0.5f);
    ASSERT_TRUE(Player().IsGrounded());

    AskToJump(Ask::Tap);
    EXPECT_EQ(log.taps, 1);
    EXPECT_EQ(log.jumps, 1);
    EXPECT_EQ(log.jumpVelocity, Vector3(0.0f, speed, 0.0f));
    EXPECT_EQ(Model().TriggerCount("Jump"), 1);

    // In the air the body rises straight up; taps now do nothing.
    const Vector3 takeOff = Player().GetTransform().Position();
    ASSERT_TRUE(RunUntil([&] { return !Player().IsGrounded(); }, 20));
    for (Ask ask : {Ask::Tap, Ask::MouseDownEvent, Ask::PressOnPlayer}) {
        SCOPED_TRACE(static_cast<int>(ask));
        const float rising = Body().Velocity().y;
        ASSERT_LT(rising, speed);
        AskToJump(ask);
        EXPECT_EQ(log.jumps, 1);
        EXPECT_EQ(Model().TriggerCount("Jump"), 1);
        EXPECT_LE(Body().Velocity().y, rising);
    }
    const Vector3 inFlight = Player().GetTransform().Position();
    EXPECT_GT(inFlight.y, takeOff.y);
    EXPECT_NEAR(inFlight.x, takeOff.x, 1e-4f);
    EXPECT_NEAR(inFlight.z, takeOff.z, 1e-4f);

    // Back on the ground, the next jump plays the animation once more.
    ASSERT_TRUE(RunUntil([&] { return Player().IsGrounded(); }, 120));
    AskToJump(Ask::MouseDownEvent);
    EXPECT_EQ(log.jumps, 2);
    EXPECT_EQ(Model().TriggerCount("Jump"), 2);
    EXPECT_EQ(log.jumpVelocity, Vector3(0.0f, speed, 0.0f));
}

TEST_F(PlayerTest, AfterAChangeOfCharacterTheNewModelPlaysTheJump) {
    LoadScene();
    const auto& catalogue = CharacterManager::Instance()->characters;
    ASSERT_GE(catalogue.size(), 2u);
    // This reference turns false when its object is destroyed, which a plain pointer could not
    // show.
    engine::Ref<engine::Animator> before(&Model());
    PlayerController::ReplacePlayerMesh(*catalogue[1]);
    // The old model is removed only at the end of the frame. Without this step two animators would
    // be found below the player.
    RunFrames(1);
    EXPECT_FALSE(before);
    // With a single animator left, Model() can only mean the new one, so the trigger count below
    // belongs to the new model.
    ASSERT_EQ(Player().GetGameObject().GetComponentsInChildren<engine::Animator>().size(), 1u);
    StartRunStanding();
    AskToJump(Ask::MouseDownEvent);
    EXPECT_EQ(log.jumps, 1);
    EXPECT_EQ(Model().TriggerCount("Jump"), 1);
}

// A pose in degrees about X, Y and Z, and whether holding it must end a run.
struct TiltCase {
    Vector3 euler;
    bool ends;
};

class PlayerTiltTest : public PlayerTest {
protected:
    // Loads the scene anew for each pose, since a pose that ends the run would leave the next one
    // without a run to end. The player must stand first and be held before it is turned, or
    // physics could change the pose before it is checked.
    void Check(const std::vector<TiltCase>& cases) {
        for (const TiltCase& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "euler " << c.euler.x << ", " << c.euler.y << ", " << c.euler.z);
            log = PlayerLog{};
            LoadScene();
            StartRunStanding();
            HoldBody();
            Player().GetTransform().SetLocalEulerAngles(c.euler);
            RunFrames(2);  // at least one physics step
            // Two frames are run, yet one death is expected: once the run is over the tilt check
            // stops, so the same pose is not reported again.
            EXPECT_EQ(log.deaths, c.ends ? 1 : 0);
            EXPECT_EQ(State(), c.ends ? GameState::GameOver : GameState::Playing);
        }
    }
};

// Angles wrap at 360, so both directions must be covered: 315 is 45 degrees the other way and
// still allowed, while 314 is 46 and ends the run. In the last pose 30 and 330 are each 30 degrees
// from upright.
TEST_F(PlayerTiltTest, TippingOverMoreThanFortyFiveDegreesAboutXOrZEndsTheRun) {
    Check({
        {{46.0f, 0.0f, 0.0f}, true},
        {{315.0f, 0.0f, 0.0f}, false},
        {{314.0f, 0.0f, 0.0f}, true},
        {{90.0f, 0.0f, 0.0f}, true},
        {{0.0f, 0.0f, 46.0f}, true},
        {{0.0f, 0.0f, 315.0f}, false},
        {{0.0f, 0.0f, 314.0f}, true},
        {{0.0f, 0.0f, 180.0f}, true},
        {{30.0f, 0.0f, 330.0f}, false},
    });
}

// Angles such as 90, 180 and 225 would end the run about X or Z, so they show that Y is left out.
// The mixed poses guard the reading of the angles: 30, 135, 0 is the same rotation as 150, 315,
// 180, and a check that met the second form would see far too much tilt. In the last pose 320 is
// only 40 degrees the other way.
TEST_F(PlayerTiltTest, TurningAboutTheVerticalAxisNeverEndsTheRun) {
    Check({
        {{0.0f, 90.0f, 0.0f}, false},
        {{0.0f, 180.0f, 0.0f}, false},
        {{0.0f, 225.0f, 0.0f}, false},
        {{0.0f, 359.0f, 0.0f}, false},
        {{30.0f, 135.0f, 0.0f}, false},
        {{0.0f, 270.0f, 320.0f}, false},
    });
}

// A tilt of exactly 45 degrees is still allowed.
TEST_F(PlayerTiltTest, ExactlyFortyFiveDegreesKeepsTheRun) {
    // Rounding while the rotation is stored and read back must not push 45 over the limit; the
    // added turn in the last pose gives it other numbers to round.
    Check({
        {{45.0f, 0.0f, 0.0f}, false},
        {{0.0f, 0.0f, 45.0f}, false},
        {{45.0f, 90.0f, 0.0f}, false},
    });
}

// Shows the idle state from both sides, each with a flag that does not fit the pose: before a run
// the player is on the ground but not marked as grounded, and after a run it is in the air but
// still marked.
TEST_F(PlayerTest, NeitherTheTiltCheckNorTheGroundSweepRunsOutsideARun) {
    LoadScene();
    HoldBody();
    Player().GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    RunFrames(10);
    EXPECT_EQ(State(), GameState::Prepare);
    EXPECT_EQ(log.deaths, 0);
    EXPECT_FALSE(Player().IsGrounded());  // standing on the ground, but never swept
    // The same pose ends the run as soon as one is on.
    StartRun();
    RunFrames(2);
    EXPECT_EQ(log.deaths, 1);
    EXPECT_EQ(State(), GameState::GameOver);

    log = PlayerLog{};
    LoadScene();
    StartRunStanding();
    // Ending the run through the manager raises no death event, so a count above zero below could
    // only come from a check that still runs.
    GameManager::Instance()->GameOver();
    HoldBody();
    // The body is held, so it stays up here for all ten frames and a sweep would have time to lose
    // the ground.
    Player().GetTransform().SetPosition({0.0f, 5.0f, 0.0f});
    Player().GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    RunFrames(10);
    EXPECT_EQ(log.deaths, 0);
    EXPECT_TRUE(Player().IsGrounded());  // high in the air, but never swept again
}

TEST_F(PlayerTest, ASecondControllerRemovesOnlyItselfAndLeavesTheFirstInCharge) {
    LoadScene();
    PlayerController* first = PlayerController::Instance();
    // Counted while only the first controller exists. Equal counts later show both that the second
    // left no subscription behind and that its removal did not take away those of the first.
    const std::size_t tapListeners = MouseDetector::MouseDown.Count();
    const std::size_t sideListeners = PlayerTrigger::Die.Count();
    const std::size_t jumpListeners = PlayerController::PlayerJump.Count();

    engine::Ref<GameObject> other(runtime->CreateObject("Other"));
    other->AddComponent<PlayerController>();
    RunFrames(1);
    // Only the extra component may go; the object it was added to has to stay.
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetComponent<PlayerController>(), nullptr);
    EXPECT_EQ(PlayerController::Instance(), first);
    EXPECT_EQ(first->GetGameObject().GetComponent<PlayerController>(), first);
    EXPECT_EQ(MouseDetector::MouseDown.Count(), tapListeners);
    EXPECT_EQ(PlayerTrigger::Die.Count(), sideListeners);
    EXPECT_EQ(PlayerController::PlayerJump.Count(), jumpListeners);

    // One jump request still makes exactly one jump.
    StartRunStanding();
    AskToJump(Ask::MouseDownEvent);
    EXPECT_EQ(log.jumps, 1);
}

TEST_F(PlayerTest, ASideHitEndsOnlyARunInProgress) {
    for (bool endedFirst : {false, true}) {
        SCOPED_TRACE(endedFirst ? "after the run ended" : "during the run");
        log = PlayerLog{};
        LoadScene();
        StartRunStanding();
        // Read while the run is still on. Both passes expect one more afterwards, so the count
        // rises once when the run ends and a hit after that must not add another.
        const int runs = GameManager::GameCount();
        if (endedFirst) {
            GameManager::Instance()->GameOver();
        }
        // The first block comes in at the player's height and meets the side sensor.
        ASSERT_TRUE(RunUntil([&] { return log.sideHits > 0; }, 300));
        // A few more frames give a repeated hit the time to show as a second death or a second
        // counted run.
        RunFrames(5);
        EXPECT_EQ(State(), GameState::GameOver);
        // When the manager ended the run first, the side hit is still heard by the log but must
        // not count as a death.
        EXPECT_EQ(log.deaths, endedFirst ? 0 : 1);
        EXPECT_EQ(GameManager::GameCount(), runs + 1);
    }
}

// A stand-in player of its own: the alignment is checked without the game scene's turned model.
class PlayerMeshTest : public GameFixture {
protected:
    static constexpr const char* kSceneName = "MeshAlignment";
    // Must differ from the default layer, or the checks could not tell a part that was moved to it
    // from one left alone.
    static constexpr int kTemplateLayer = 7;

    void LoadStandIn(const Vector3& playerPosition) {
        // The position is captured by value, so the scene builder does not depend on the caller's
        // argument when the runtime runs it.
        runtime->RegisterScene(kSceneName, [playerPosition](engine::Runtime& rt) {
            GameObject* player = rt.CreateObject("Player");
            player->GetTransform().SetPosition(playerPosition);
            player->AddComponent<PlayerController>();
            GameObject* mesh = GameObject::Create("OldMesh", player);
            mesh->GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
            mesh->AddComponent<engine::Animator>();
            GameObject::Create("Body", mesh);
            // Half a unit below the mesh root, which itself sits one above the player, so the old
            // anchor is 0.5 above the player in world space.
            GameObject::Create("Anchor", mesh)->GetTransform().SetLocalPosition({0.0f, -0.5f, 0.0f});
        });
        runtime->LoadSceneNow(kSceneName);
        RunFrames(1);
    }

    GameObject* ProbeTemplate() {
        if (GameObject* built = runtime->FindTemplate("Probe")) {
            return built;
        }
        return runtime->Template("Probe", [](GameObject& root) {
            root.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
            root.SetLayer(kTemplateLayer);
            root.AddComponent<engine::Animator>();
            GameObject* hidden = GameObject::Create("Hidden", &root);
            hidden->SetLayer(kTemplateLayer);
            hidden->SetActive(false);
            GameObject* body = GameObject::Create("Body", &root);
            body->SetLayer(kTemplateLayer);
            body->GetTransform().SetLocalPosition({0.0f, 0.4f, 0.0f});
            GameObject* anchor = GameObject::Create("Anchor", &root);
            anchor->SetLayer(kTemplateLayer);
            anchor->GetTransform().SetLocalPosition({0.0f, -1.0f, 0.0f});
        });
    }
};

// The root's height follows from the two anchors. With the player at 0 the old anchor is at 0 + 1
// - 0.5 = 0.5, and the new anchor hangs 1 below its root, so the root must be at 1.5. With the
// player at -1 both come out one lower, at -0.5 and 0.5.
TEST_F(PlayerMeshTest, TheNewModelLandsOnTheOldModelsAnchor) {
    struct Case {
        Vector3 player;
        Vector3 root;  // where the copy's root must end up, world
        Vector3 anchor;
    };
    const std::vector<Case> cases = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 1.5f, 0.0f}, {0.0f, 0.5f, 0.0f}},
        {{2.0f, -1.0f, 3.0f}, {2.0f, 0.5f, 3.0f}, {2.0f, -0.5f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "player at " << c.player.x << ", " << c.player.y << ", " << c.player.z);
        LoadStandIn(c.player);
        GameObject& player = PlayerController::Instance()->GetGameObject();
        engine::Ref<GameObject> oldMesh(&player.GetComponentInChildren<engine::Animator>()->GetGameObject());
        ASSERT_EQ(oldMesh->Name(), "OldMesh");

        PlayerController::ReplacePlayerMesh(*ProbeTemplate());

        GameObject* copy = nullptr;
        // The old mesh is still a child at this point, so the copy is found as the child that is
        // not the old mesh.
        for (engine::Transform* child : player.GetTransform().Children()) {
            if (&child->GetGameObject() != oldMesh.Get()) {
                copy = &child->GetGameObject();
            }
        }
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->GetComponent<engine::Animator>(), nullptr);
        const engine::Transform& to = copy->GetTransform();
        EXPECT_EQ(to.Parent(), &player.GetTransform());
        const Vector3 root = to.Position();
        EXPECT_FLOAT_EQ(root.x, c.root.x);
        EXPECT_FLOAT_EQ(root.y, c.root.y);
        EXPECT_FLOAT_EQ(root.z, c.root.z);
        const Vector3 anchor = to.GetChild(to.ChildCount() - 1).Position();
        EXPECT_FLOAT_EQ(anchor.x, c.anchor.x);
        EXPECT_FLOAT_EQ(anchor.y, c.anchor.y);
        EXPECT_FLOAT_EQ(anchor.z, c.anchor.z);
        EXPECT_EQ(to.LocalScale(), Vector3(1.0f));
        // A unit quaternion with w at 1 or -1 is no rotation at all, since both signs stand for
        // the same turn; hence the absolute value.
        EXPECT_NEAR(std::abs(to.Rotation().w), 1.0f, 1e-6f);

        EXPECT_EQ(copy->Layer(), engine::Layers::kDefault);
        for (engine::Transform* child : to.Children()) {
            const GameObject& part = child->GetGameObject();
            SCOPED_TRACE(part.Name());
            EXPECT_EQ(part.Layer(), part.ActiveSelf() ? engine::Layers::kDefault : kTemplateLayer);
        }

        EXPECT_TRUE(oldMesh);  // removed at the end of the frame, not at once
        RunFrames(1);
        EXPECT_FALSE(oldMesh);
        // Once the old mesh is gone, a search from the player finds the copy's animator, which is
        // how the next swap or jump in these tests would reach it.
        EXPECT_EQ(player.GetComponentInChildren<engine::Animator>(), copy->GetComponent<engine::Animator>());
    }
}

}  // namespace

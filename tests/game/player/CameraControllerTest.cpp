/*
 * Checks when the camera may move and where it ends up: following the player, standing still
 * outside a run, snapping into place, shaking and blurring. The tests measure against the offset
 * between camera and player recorded straight after loading, before a frame has run. They then
 * step frame by frame and compare positions, exactly where the camera must hold still and by
 * distance or sign where it may move.
 */
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/course/SliderScript.h"
#include "game/flow/GameManager.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/BlurImageEffect.h"
#include "tests/support/GameFixture.h"

namespace {

using engine::Vector3;

class CameraControllerTest : public GameFixture {
protected:
    // Looked up again on each call, because a reload replaces the camera object and a kept pointer
    // would dangle.
    engine::GameObject& CameraObject() { return *runtime->Find("Main Camera"); }
    CameraController& Camera() { return *CameraObject().GetComponent<CameraController>(); }
    Vector3 CameraPosition() { return CameraObject().GetTransform().Position(); }
    PlayerController& Player() { return *PlayerController::Instance(); }
    Vector3 PlayerPosition() { return Player().GetTransform().Position(); }

    /// Where the camera heads while following: its starting offset from the player.
    Vector3 Target() { return PlayerPosition() + offset; }

    /// Loads the game scene, noting where the scene placed the player and the camera.
    void LoadSceneAndRecordOffset() {
        // The positions are noted before the first frame, while both objects are still where the
        // scene put them. Running a frame first could let physics shift the player and spoil the
        // offset.
        runtime->LoadSceneNow(kGameSceneName);
        playerStart = PlayerPosition();
        start = CameraPosition();
        offset = start - playerStart;
        RunFrames(1);
    }

    Vector3 offset{0.0f};
    Vector3 playerStart{0.0f};
    Vector3 start{0.0f};
};

TEST_F(CameraControllerTest, HoldsStillInTheAirAndThenEasesOntoTheNewHeightWithoutPassingIt) {
    LoadSceneAndRecordOffset();
    StartRun();
    // Held from before the jump: the loop asks this slider whether it has reported, even after the
    // next one has become current.
    engine::Ref<SliderScript> slider(CurrentSlider());
    ASSERT_TRUE(JumpOnto(0.0f));
    const engine::Rigidbody& body = *Player().GetGameObject().GetComponent<engine::Rigidbody>();

    // Until the body rests on the block (no bouncing for several frames running), the camera
    // is frozen whenever the player is off the ground.
    int airborneFrames = 0;
    int stillFrames = 0;
    // Ends after six still frames in a row, or gives up after 150, in which case the assertion
    // below fails.
    for (int frame = 0; frame < 150 && stillFrames < 6; ++frame) {
        const Vector3 before = CameraPosition();
        RunFrames(1);
        if (!Player().IsGrounded()) {
            ++airborneFrames;
            EXPECT_EQ(CameraPosition(), before) << "frame " << frame;
        }
        // Being grounded is not enough, since a bounce also touches the block; the vertical speed
        // has to be almost zero too.
        const bool still =
            slider->HasReported() && Player().IsGrounded() && std::abs(body.Velocity().y) < 0.1f;
        // One unsettled frame throws the streak away: five still frames and a bounce start again
        // from 0.
        stillFrames = still ? stillFrames + 1 : 0;
    }
    ASSERT_EQ(stillFrames, 6);
    ASSERT_EQ(GameManager::Instance()->GetGameState(), GameState::Playing);
    // Shows that the freeze check ran over a real jump and not just a frame or two.
    EXPECT_GT(airborneFrames, 15);

    // From there on it closes in on the target and never crosses it, on any axis.
    const float restingGap = glm::distance(CameraPosition(), Target());
    // Without a gap left to close, the checks on closing in would have nothing to measure.
    EXPECT_GT(restingGap, 1e-3f);
    for (int frame = 0; frame < 30; ++frame) {
        const Vector3 gapBefore = Target() - CameraPosition();
        RunFrames(1);
        ASSERT_EQ(GameManager::Instance()->GetGameState(), GameState::Playing);
        const Vector3 gapAfter = Target() - CameraPosition();
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE(testing::Message() << "frame " << frame << ", axis " << axis);
            // The product is negative only if the gap changed sign, meaning the camera passed the
            // target. A gap going from 0.2 to 0.1 gives 0.02 and passes; 0.2 to -0.1 gives -0.02
            // and fails. Zero is allowed for an axis that has already arrived.
            EXPECT_GE(gapAfter[axis] * gapBefore[axis], 0.0f);
        }
    }
    EXPECT_LT(glm::distance(CameraPosition(), Target()), 0.5f * restingGap);
    EXPECT_GT(CameraPosition().y, start.y + 0.2f);
}

TEST_F(CameraControllerTest, NeverMovesByItselfOutsideARun) {
    for (bool afterRun : {false, true}) {
        SCOPED_TRACE(afterRun ? "game over" : "prepare");
        LoadSceneAndRecordOffset();
        if (afterRun) {
            StartRun();
            // The camera also holds still while the player is in the air, so the player must land
            // first; otherwise that rule could hide a camera that still follows after the run.
            ASSERT_TRUE(RunUntil([&] { return Player().IsGrounded(); }, 30));
            GameManager::Instance()->GameOver();
        }
        // The player is moved away; the camera must stay where it is all the same.
        Player().GetGameObject().GetComponent<engine::Rigidbody>()->SetKinematic(true);
        // A kinematic body is not pulled by gravity, so the player stays displaced and the camera
        // has a lasting gap it must ignore.
        Player().GetTransform().SetPosition(PlayerPosition() + Vector3(1.0f, 2.0f, -1.0f));
        const Vector3 held = CameraPosition();
        for (int frame = 0; frame < 60; ++frame) {
            RunFrames(1);
            ASSERT_EQ(CameraPosition(), held) << "frame " << frame;
        }
    }
}

TEST_F(CameraControllerTest, FixPositionPutsTheCameraAtTheStartingOffsetFromThePlayer) {
    // Covers straight up, all three axes together, and down, so a camera that only ever rises
    // would fail.
    const Vector3 moves[] = {{0.0f, 2.0f, 0.0f}, {1.5f, 2.0f, -3.0f}, {0.0f, -1.0f, 0.0f}};
    for (const Vector3& move : moves) {
        SCOPED_TRACE(testing::Message() << move.x << ", " << move.y << ", " << move.z);
        LoadSceneAndRecordOffset();
        Player().GetTransform().SetPosition(playerStart + move);
        Camera().FixPosition();
        // Read without running a frame: FixPosition() has to place the camera at once, not ease it
        // there.
        const Vector3 fixed = CameraPosition();
        EXPECT_FLOAT_EQ(fixed.x, start.x + move.x);
        EXPECT_FLOAT_EQ(fixed.y, start.y + move.y);
        EXPECT_FLOAT_EQ(fixed.z, start.z + move.z);
    }
}

TEST_F(CameraControllerTest, AShakeStaysNearItsStartAndEndsExactlyThere) {
    LoadSceneAndRecordOffset();
    CameraController& camera = Camera();
    // Pins the amount, because the bound on each displacement and the minimum width below were
    // chosen for it.
    ASSERT_FLOAT_EQ(camera.shakeAmount, 0.2f);
    const Vector3 home = CameraPosition();
    camera.ShakeCamera();
    EXPECT_EQ(camera.originalPos, home);
    EXPECT_NE(CameraPosition(), home);  // the first displacement comes at once
    float widest = glm::distance(CameraPosition(), home);
    // Starts at 1 because ShakeCamera() has already displaced the camera once before a frame runs.
    int shakenFrames = 1;
    // Ends when the camera is back at exactly its starting position; the cap of 100 stops a shake
    // that never does.
    while (CameraPosition() != home && shakenFrames < 100) {
        RunFrames(1);
        const float distance = glm::distance(CameraPosition(), home);
        EXPECT_LE(distance, camera.shakeAmount + 1e-5f) << "frame " << shakenFrames;
        widest = std::max(widest, distance);
        // The frame that brings the camera home is not counted, so the total is the number of
        // displaced frames.
        shakenFrames += CameraPosition() != home ? 1 : 0;
    }
    // 0.1 of budget at 0.3 per second: about a third of a second, 20 frames at 60 per second.
    EXPECT_GE(shakenFrames, 19);
    EXPECT_LE(shakenFrames, 21);
    // Rules out a shake too faint to notice, which would satisfy the upper bound just as well.
    EXPECT_GT(widest, 0.05f);
    EXPECT_EQ(CameraPosition(), home);
    // Half a second more shows that the shake does not start again or leave a drift.
    RunFrames(30);
    EXPECT_EQ(CameraPosition(), home);
}

TEST_F(CameraControllerTest, BlurStartsOffAndItsSwitchLeavesThePositionAlone) {
    LoadSceneAndRecordOffset();
    auto* blur = CameraObject().GetComponent<engine::BlurImageEffect>();
    ASSERT_NE(blur, nullptr);
    EXPECT_FALSE(blur->Enabled());
    Camera().EnableBlur();
    EXPECT_TRUE(blur->Enabled());
    // No run has started, so the camera has no other reason to move and exact equality can be
    // asked for.
    EXPECT_EQ(CameraPosition(), start);
    RunFrames(3);
    Camera().DisableBlur();
    EXPECT_FALSE(blur->Enabled());
    RunFrames(3);
    EXPECT_FALSE(blur->Enabled());
    EXPECT_EQ(CameraPosition(), start);
}

}  // namespace

/*
 * Plays real runs in the drawn game scene and checks the picture of the death and the clip of the
 * last seconds that the sharer keeps. Frames are stepped by the driver, so the tests can look on
 * either side of the two moments that matter: the picture is read one frame after the death, and
 * the recorder stops 0.5 s after the game over. Other tests follow both captures through a
 * restart, a scene reload and the switches that turn them on or off.
 */
#include <memory>
#include <set>

#include "game/flow/GameManager.h"
#include "game/flow/RunSeeds.h"
#include "game/services/PremiumFeaturesManager.h"
#include "game/sharing/ScreenshotSharer.h"
#include "platform/capture/ClipRecorder.h"
#include "platform/capture/RecordedClip.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/DrawnGameFixture.h"

namespace {

// A portrait 9:16 screen, small to keep rendering cheap; the recorded clip has its own, larger
// size.
constexpr int kWidth = 180;
constexpr int kHeight = 320;

/// The real game scene drawn by a real renderer (offscreen, only the frames asked for).
class ScreenshotSharerTest : public DrawnGameFixture {
protected:
    ScreenshotSharerTest() : DrawnGameFixture(kWidth, kHeight) {}

    Quillo::ScreenshotSharer& Sharer() { return *Quillo::ScreenshotSharer::Instance(); }

    /// Starts a run and lets the player stand still until a slider knocks it off.
    void PlayUntilDeath() {
        // The limit turns a run that never ends into a failed test instead of an endless loop.
        StartRun();
        ASSERT_TRUE(
            RunUntil([] { return GameManager::Instance()->GetGameState() == GameState::GameOver; }, 3000));
    }

    // Gives null when the main camera carries no recorder, which is how the tests see that no clip
    // is wanted. The camera is looked up on every call because a restart replaces it.
    engine::ClipRecorder* Recorder() {
        return engine::Camera::Main()->GetGameObject().GetComponent<engine::ClipRecorder>();
    }
};

TEST(ScreenshotSharerLength, TheRecorderKeepsWholeSecondsWithHalvesToEven) {
    // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4; 0.4 shows that a short
    // length may end at 0.
    const std::pair<float, int> cases[] = {{3.0f, 3}, {2.6f, 3}, {2.4f, 2}, {2.5f, 2}, {3.5f, 4}, {0.4f, 0}};
    for (const auto& [length, seconds] : cases) {
        EXPECT_EQ(Quillo::ScreenshotSharer::RecorderSeconds(length), seconds) << length;
    }
}

TEST_F(ScreenshotSharerTest, ARunLeavesItsDeathPictureAndItsLastSeconds) {
    PlayUntilDeath();
    EXPECT_EQ(Sharer().RecordedClip, nullptr) << "the recorder stops 0.5 s after the game over";
    driver->RunFrame();
    ASSERT_NE(Sharer().CapturedScreenshot, nullptr) << "taken in the frame after the frame of death";
    EXPECT_EQ(Sharer().CapturedScreenshot->width, kWidth);
    EXPECT_EQ(Sharer().CapturedScreenshot->height, kHeight);
    // The single frame above plus 0.45 s stays short of the 0.5 s stop, and the further 0.1 s goes
    // past it.
    driver->RunSeconds(0.45);
    EXPECT_EQ(Sharer().RecordedClip, nullptr);
    driver->RunSeconds(0.1);
    ASSERT_NE(Sharer().RecordedClip, nullptr);
    const engine::RecordedClip& clip = *Sharer().RecordedClip;
    // The width is fixed at 320, and 320 × 16 / 9 = 568.9, which rounds to the height of 569.
    EXPECT_EQ(clip.Width(), 320);
    EXPECT_EQ(clip.Height(), 569) << "the height follows the screen's 9:16";
    EXPECT_EQ(clip.FrameRate(), 15);
    // At 15 frames a second these bounds mean more than one second and at most three.
    EXPECT_GT(clip.FrameCount(), 15);
    EXPECT_LE(clip.FrameCount(), 45);
}

TEST_F(ScreenshotSharerTest, ThePictureIsTheFrameOfDeathTakenInTheFrameAfter) {
    StartRun();
    // The frame of death is the one whose render copied the main camera for the picture.
    ASSERT_TRUE(RunUntil([this] { return renderer->MainCameraPictureSize().x > 0; }, 3000));
    engine::Camera& camera = *engine::Camera::Main();
    // Rendered again before the next frame moves anything, this is the reference for the picture.
    const engine::Image deathFrame = system->RenderCamera(camera, kWidth, kHeight);
    EXPECT_EQ(Sharer().CapturedScreenshot, nullptr) << "nothing is read in the frame of death";
    // The frame the picture is taken in looks different, whatever the game does in it.
    camera.fieldOfView += 25.0f;
    driver->RunFrame();
    ASSERT_NE(Sharer().CapturedScreenshot, nullptr);
    EXPECT_EQ(Sharer().CapturedScreenshot->rgba, deathFrame.rgba);
    // Shows that the wider view really draws other pixels; without this, the equality above could
    // hold for a picture taken a frame late.
    EXPECT_NE(system->RenderCamera(camera, kWidth, kHeight).rgba, deathFrame.rgba);
}

TEST_F(ScreenshotSharerTest, TheNextRunReusesThePictureAndReleasesTheOldClip) {
    PlayUntilDeath();
    // Well past the 0.5 s stop, so both the picture and the clip exist.
    driver->RunSeconds(1.2);
    // Holding both pointers keeps the old objects alive, so a new clip cannot turn up at the old
    // clip's address and pass for it in the comparisons below.
    const std::shared_ptr<const engine::Image> firstPicture = Sharer().CapturedScreenshot;
    const std::shared_ptr<engine::RecordedClip> firstClip = Sharer().RecordedClip;
    ASSERT_NE(firstPicture, nullptr);
    ASSERT_NE(firstClip, nullptr);
    // Addresses of the pixel buffers only; they are compared later and never read through.
    std::set<const std::uint8_t*> firstMemory;
    for (const engine::Image& frame : *firstClip->Frames()) {
        firstMemory.insert(frame.rgba.data());
    }
    // The same course again, so the new clip is as long as the last (a longer one would need more memory).
    RunSeeds::SetNextRunSeed(RunSeeds::CurrentRunSeed());
    GameManager::Instance()->RestartGame(0.0f);
    // The predicate is polled across the scene reload, so it tests the instance for null before
    // asking for its state.
    ASSERT_TRUE(RunUntil(
        [] {
            return GameManager::Instance() != nullptr &&
                   GameManager::Instance()->GetGameState() == GameState::Playing;
        },
        60));
    EXPECT_TRUE(firstClip->IsDisposed()) << "a new run releases the last clip's frames";
    EXPECT_NE(Recorder(), nullptr) << "the reloaded camera gets a recorder of its own";
    ASSERT_TRUE(
        RunUntil([] { return GameManager::Instance()->GetGameState() == GameState::GameOver; }, 3000));
    driver->RunSeconds(0.6);
    EXPECT_EQ(Sharer().CapturedScreenshot, firstPicture) << "one picture, overwritten";
    ASSERT_NE(Sharer().RecordedClip, nullptr);
    EXPECT_NE(Sharer().RecordedClip, firstClip);
    EXPECT_GT(Sharer().RecordedClip->FrameCount(), 0);
    // Freeing and allocating the frames would stall the restart: the new clip is in the old memory.
    for (const engine::Image& frame : *Sharer().RecordedClip->Frames()) {
        EXPECT_EQ(firstMemory.count(frame.rgba.data()), 1u);
    }
}

TEST_F(ScreenshotSharerTest, WhatIsCapturedFollowsTheSwitches) {
    // The format, premium and disabled fields are set before the run; picture and clip say what
    // must exist after it.
    struct Case {
        const char* name;
        Quillo::SharedImageType format;
        bool premium;
        bool disabled;
        bool picture;
        bool clip;
    };
    const Case cases[] = {
        {"both", Quillo::SharedImageType::Both, true, false, true, true},
        {"picture only", Quillo::SharedImageType::PNG, true, false, true, false},
        {"clip only", Quillo::SharedImageType::GIF, true, false, false, true},
        {"premium off", Quillo::SharedImageType::Both, false, false, false, false},
        {"sharing disabled", Quillo::SharedImageType::Both, true, true, false, false},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so a capture left by the case before cannot count as one of this
        // run.
        Sharer().CapturedScreenshot.reset();
        Sharer().RecordedClip.reset();
        // The switches are set before the run starts, since the recorder is already expected, or
        // expected to be absent, as soon as the run is playing.
        Sharer().sharedImageFormat = c.format;
        Sharer().disableSharing = c.disabled;
        PremiumFeaturesManager::Instance()->enablePremiumFeatures = c.premium;
        if (first) {
            StartRun();
            first = false;
        } else {
            // A restart reloads the scene and starts the next run at once.
            GameManager::Instance()->RestartGame(0.0f);
            ASSERT_TRUE(RunUntil(
                [] {
                    return GameManager::Instance() != nullptr &&
                           GameManager::Instance()->GetGameState() == GameState::Playing;
                },
                60));
        }
        EXPECT_EQ(Recorder() != nullptr, c.clip) << "a recorder only when the clip is wanted";
        ASSERT_TRUE(
            RunUntil([] { return GameManager::Instance()->GetGameState() == GameState::GameOver; }, 3000));
        driver->RunSeconds(0.6);
        EXPECT_EQ(Sharer().CapturedScreenshot != nullptr, c.picture);
        EXPECT_EQ(Sharer().RecordedClip != nullptr, c.clip);
    }
}

TEST_F(ScreenshotSharerTest, AReloadBeforeTheStopKeepsNoClip) {
    PlayUntilDeath();
    // The reload comes 0.2 s after the death, before the 0.5 s stop. The next 0.5 s carry the time
    // to 0.7 s, past the moment when the clip would have been stored.
    driver->RunSeconds(0.2);
    runtime->LoadSceneNow(kGameSceneName);
    driver->RunSeconds(0.5);
    EXPECT_EQ(Sharer().RecordedClip, nullptr) << "the recorder's camera is gone";
}

}  // namespace

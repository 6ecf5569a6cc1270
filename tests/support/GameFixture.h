#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/course/SliderScript.h"
#include "game/scene/GameScene.h"
#include "platform/core/Animator.h"
#include "platform/core/FixedClockDriver.h"
#include "platform/core/ObjectTree.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/ManualClock.h"
#include "platform/ui/UiSystem.h"

/// A temporary folder that is removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

/// The real game scene on the real runtime, physics and settings store (in a
/// temporary folder), driven on the fixed clock; static state is reset around it.
class GameFixture : public ::testing::Test {
protected:
    GameFixture();
    ~GameFixture() override;

    /// Loads the game scene and runs its first frame.
    void LoadScene();
    /// Starts a run the way the play button does and runs one frame.
    void StartRun();
    /// A tap on the tap catcher, read in the next frame.
    void Tap();
    /// Presses `widget` as a finger does (`PressWidget`): false, with a failure, when it is not on screen.
    bool Press(const engine::GameObject& widget);
    bool Press(const engine::Ref<engine::GameObject>& widget) { return Press(*widget); }
    void RunFrames(int frames) { driver->RunFrames(frames); }
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        return driver->RunUntil(done, maxFrames);
    }
    /// The newest slider still on its way, or null.
    SliderScript* CurrentSlider();
    /// Runs frames until tapping now would bring the player down `offset` seconds after the
    /// current slider's middle has passed (0: on the middle), then taps. False if it never came.
    bool JumpOnto(float offset);
    /// Runs frames until the current slider has reported its outcome, up to `maxFrames`.
    bool WaitForOutcome(int maxFrames = 400);
    /// Reopens the store file, as a new process would.
    void ReopenStore();
    /// Throws the scene and all static state away and reopens the store, as a new process finds
    /// them; the scene is registered again, to be loaded.
    void StartNewProcess();

    /// Shared by every test of a process: the sounds and models take a moment to make.
    static std::shared_ptr<const GameSceneAssets> Assets();

    TempFolder folder;
    std::unique_ptr<engine::SettingsStore> store;
    engine::ManualClock clock;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::PhysicsWorld> physics;
    engine::AnimatorSystem animation;
    std::unique_ptr<engine::UiSystem> ui;
    std::unique_ptr<engine::FixedClockDriver> driver;
};

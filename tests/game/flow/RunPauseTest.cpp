#include <cstdint>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/RunPause.h"
#include "game/frontend/SceneLayout.h"
#include "game/player/PlayerController.h"
#include "game/progress/ScoreManager.h"
#include "game/progress/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/StaticState.h"
#include "platform/store/Settings.h"
#include "platform/system/System.h"
#include "tests/support/GameFixture.h"

namespace {

using Quillo::ScoreManager;

// What a run is, step by step: the player's place and the score at every physics step.
struct StepSample {
    std::uint64_t step = 0;
    engine::Vector3 player{0.0f};
    int score = 0;
    bool operator==(const StepSample&) const = default;
};

class StepRecorder final : public engine::RuntimeSystem {
public:
    void PhysicsStep(engine::Runtime& runtime, float) override {
        const PlayerController* player = PlayerController::Instance();
        const ScoreManager* score = ScoreManager::Instance();
        if (player != nullptr && score != nullptr) {
            samples.push_back({runtime.FixedStepCount(), player->GetTransform().Position(), score->Score()});
        }
    }
    std::vector<StepSample> samples;
};

class RunPauseTest : public GameFixture {
protected:
    ~RunPauseTest() override { runtime->RemoveSystem(&recorder); }

    /// A new world as a new process makes it: runtime, physics, UI, store and static state.
    void FreshWorld(const char* storeName) {
        runtime->RemoveSystem(&recorder);
        runtime->DestroyAllObjects();
        driver.reset();
        ui.reset();
        runtime->RemoveSystem(&animation);
        physics.reset();
        runtime.reset();
        engine::Settings::Use(nullptr);
        store.reset();
        engine::StaticState::ResetAll();
        store = engine::SettingsStore::Open(folder.Path() + "/" + storeName);
        engine::Settings::Use(store.get());
        engine::System::SetClock(&clock);
        runtime = std::make_unique<engine::Runtime>();
        physics = std::make_unique<engine::PhysicsWorld>(*runtime);
        runtime->AddSystem(&animation);
        ui = std::make_unique<engine::UiSystem>(*runtime);
        driver = std::make_unique<engine::FixedClockDriver>(*runtime);
        RegisterGameScene(*runtime, Assets());
        recorder.samples.clear();
        runtime->AddSystem(&recorder);
    }

    engine::GameObject* Overlay() { return runtime->Find(screen::names::kPauseOverlay); }
    RunPause::Phase Phase() { return RunPause::Instance()->GetPhase(); }

    /// Leaves the app for `frames` frames: nothing of the run may move meanwhile.
    void StayAway(int frames) {
        const std::uint64_t steps = runtime->FixedStepCount();
        const double time = runtime->GameTime();
        const int score = ScoreManager::Instance()->Score();
        const engine::Vector3 at = PlayerController::Instance()->GetTransform().Position();
        runtime->SetFocused(false);
        EXPECT_TRUE(Quillo::SoundManager::IsSuspended());
        for (int i = 0; i < frames; ++i) {
            Tap();  // taps in the background never reach the run
            RunFrames(1);
            ASSERT_EQ(runtime->FixedStepCount(), steps);
            ASSERT_EQ(runtime->GameTime(), time);
            ASSERT_EQ(ScoreManager::Instance()->Score(), score);
            ASSERT_EQ(PlayerController::Instance()->GetTransform().Position(), at);
        }
        runtime->SetFocused(true);
    }

    /// One run under `seed`: the player jumps onto `jumps` blocks, then stops tapping until the game
    /// is over. `pauseAfter` > 0 leaves the app after that many jumps, mid-air, and comes back.
    std::vector<StepSample> Play(std::uint64_t seed, int jumps, int pauseAfter) {
        engine::Random::InitState(seed);
        LoadScene();
        StartRun();
        for (int jump = 1; jump <= jumps; ++jump) {
            EXPECT_TRUE(JumpOnto(0.0f));
            RunFrames(4);
            if (jump == pauseAfter) {
                StayAway(300);
                // Back in front, the run stays held behind the overlay until a tap on it.
                EXPECT_EQ(Phase(), RunPause::Phase::Paused);
                const std::uint64_t steps = runtime->FixedStepCount();
                RunFrames(60);
                EXPECT_EQ(runtime->FixedStepCount(), steps);
                EXPECT_TRUE(Quillo::SoundManager::IsSuspended());
                EXPECT_TRUE(Overlay()->ActiveInHierarchy());
                EXPECT_TRUE(Press(*Overlay()));
                EXPECT_EQ(Phase(), RunPause::Phase::CountingDown);
                EXPECT_TRUE(RunUntil([&] { return Phase() == RunPause::Phase::Running; }, 200));
                EXPECT_EQ(runtime->FixedStepCount(), steps);
                EXPECT_FALSE(Overlay()->ActiveInHierarchy());
                EXPECT_FALSE(Quillo::SoundManager::IsSuspended());
            }
            EXPECT_TRUE(WaitForOutcome());
        }
        EXPECT_TRUE(
            RunUntil([] { return GameManager::Instance()->GetGameState() == GameState::GameOver; }, 2000));
        return recorder.samples;
    }

    StepRecorder recorder;
};

TEST_F(RunPauseTest, APausedRunIsStepForStepTheRunNeverPaused) {
    constexpr std::uint64_t kSeed = 20270101;
    FreshWorld("straight.db");
    const std::vector<StepSample> straight = Play(kSeed, 6, 0);
    const int straightScore = ScoreManager::Instance()->Score();
    FreshWorld("paused.db");
    const std::vector<StepSample> paused = Play(kSeed, 6, 3);
    ASSERT_GT(straightScore, 0);
    EXPECT_EQ(ScoreManager::Instance()->Score(), straightScore);
    ASSERT_EQ(paused.size(), straight.size());
    for (std::size_t i = 0; i < paused.size(); ++i) {
        ASSERT_EQ(paused[i], straight[i]) << "physics step " << straight[i].step;
    }
}

TEST_F(RunPauseTest, OnlyARunIsHeldAndSoundStopsWheneverTheAppIsAway) {
    LoadScene();
    // On the start screen nothing is held, but the sound stops while away.
    runtime->SetFocused(false);
    EXPECT_TRUE(Quillo::SoundManager::IsSuspended());
    EXPECT_FALSE(runtime->IsPaused());
    runtime->SetFocused(true);
    EXPECT_FALSE(Quillo::SoundManager::IsSuspended());
    RunFrames(2);
    EXPECT_EQ(Phase(), RunPause::Phase::Running);
    EXPECT_FALSE(Overlay()->ActiveInHierarchy());

    StartRun();
    runtime->SetFocused(false);
    RunFrames(2);
    EXPECT_TRUE(runtime->IsPaused());
    EXPECT_TRUE(Overlay()->ActiveInHierarchy());
    // A tap while still away does not resume; losing the focus again in the countdown holds it again.
    RunPause::Instance()->Resume();
    EXPECT_EQ(Phase(), RunPause::Phase::Paused);
    runtime->SetFocused(true);
    RunPause::Instance()->Resume();
    EXPECT_EQ(Phase(), RunPause::Phase::CountingDown);
    RunFrames(10);
    runtime->SetFocused(false);
    EXPECT_EQ(Phase(), RunPause::Phase::Paused);
    runtime->SetFocused(true);
    // A scene load never leaves the next scene held.
    GameManager::Instance()->RestartGame();
    RunFrames(3);
    EXPECT_FALSE(runtime->IsPaused());
    EXPECT_FALSE(Quillo::SoundManager::IsSuspended());
    EXPECT_EQ(GameManager::Instance()->GetGameState(), GameState::Playing);
}

}  // namespace

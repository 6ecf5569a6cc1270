#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <sstream>

#include "app/AutoPlayer.h"
#include "bench/AllocationCounter.h"
#include "game/course/SliderScript.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneAssets.h"
#include "platform/core/Animator.h"
#include "platform/core/FrameTimings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Settings.h"
#include "platform/store/SettingsStore.h"

namespace {

std::shared_ptr<const GameSceneAssets> Assets() {
    static const auto assets = LoadGameSceneAssets(BLOCKHOP_BENCH_ASSETS);
    return assets;
}

struct GameWorld {
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenInMemory();
    engine::Runtime runtime;
    engine::PhysicsWorld physics{runtime};
    engine::AnimatorSystem animation;

    GameWorld() {
        engine::StaticState::ResetAll();
        engine::Settings::Use(store.get());
        runtime.AddSystem(&animation);
        RegisterGameScene(runtime, Assets());
        runtime.LoadSceneNow(kGameSceneName);
        runtime.Step(1.0f / 60.0f);
    }
    ~GameWorld() {
        runtime.DestroyAllObjects();
        runtime.RemoveSystem(&animation);
        engine::Settings::Use(nullptr);
        engine::StaticState::ResetAll();
    }
    /// Stacks `count` idle sliders by hand under the player, starts a run and lets it settle for 30 frames.
    void StartRunOnStack(int count) {
        engine::GameObject* spawner = runtime.Find("SliderSpawner");
        engine::GameObject* sliderTemplate = runtime.FindTemplate("Slider L");
        float top = 0.0f;
        for (int i = 0; i < count; ++i) {
            engine::GameObject* slider = runtime.Instantiate(*sliderTemplate, {0.0f, top, 0.0f},
                                                             engine::Quaternion(1, 0, 0, 0), spawner);
            runtime.Step(1.0f / 60.0f);  // its first-frame step, outside a run: it stays idle
            auto* script = slider->GetComponentInChildren<SliderScript>();
            script->GetTransform().SetPosition({0.0f, top + 0.5f, 0.0f});
            script->GetGameObject().GetComponent<engine::Rigidbody>()->SetKinematic(true);
            top += 0.5f;
        }
        PlayerController::Instance()->GetTransform().SetPosition({0.0f, top, 0.0f});
        GameManager::Instance()->StartGame();
        for (int i = 0; i < 30; ++i) {
            runtime.Step(1.0f / 60.0f);
        }
    }
};

// One 1/60 s frame of a run with 50 landed sliders on the stack and one on its way.
void BM_GameFrameWithFiftyLandedSliders(benchmark::State& state) {
    GameWorld world;
    engine::Runtime& runtime = world.runtime;
    world.StartRunOnStack(50);
    for (auto _ : state) {
        runtime.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_GameFrameWithFiftyLandedSliders);

// The same frame split into the runtime's parts, each the mean of its CPU time per frame in µs (reading
// the thread's clock a dozen times a frame costs time of its own, so the frame above is timed without).
void BM_GameFramePartsWithFiftyLandedSliders(benchmark::State& state) {
    GameWorld world;
    engine::Runtime& runtime = world.runtime;
    world.StartRunOnStack(50);
    runtime.SetTimingFrames(true);
    std::array<double, engine::kFramePhaseCount> totals{};
    double frames = 0.0;
    for (auto _ : state) {
        runtime.Step(1.0f / 60.0f);
        const engine::FrameTimings& timings = runtime.LastFrameTimings();
        for (int i = 0; i < engine::kFramePhaseCount; ++i) {
            totals[static_cast<std::size_t>(i)] += timings.seconds[static_cast<std::size_t>(i)];
        }
        frames += 1.0;
    }
    for (int i = 0; i < engine::kFramePhaseCount; ++i) {
        state.counters[engine::FramePhaseName(static_cast<engine::FramePhase>(i))] =
            totals[static_cast<std::size_t>(i)] / std::max(frames, 1.0) * 1e6;
    }
}
BENCHMARK(BM_GameFramePartsWithFiftyLandedSliders);

// Heap allocations per frame while the slider glides in, on a stack of `state.range(0)` sliders: a run
// has just started, and the slider needs more than a second to arrive, so the 20 frames after the first
// 30 are all steady.
void BM_AllocationsPerSteadyFrame(benchmark::State& state) {
    GameWorld world;
    engine::Runtime& runtime = world.runtime;
    world.StartRunOnStack(static_cast<int>(state.range(0)));
    const long before = AllocationCount();
    for (auto _ : state) {
        runtime.Step(1.0f / 60.0f);
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - before) / 20.0;
}
BENCHMARK(BM_AllocationsPerSteadyFrame)->Arg(0)->Arg(50)->Arg(100)->Iterations(20);

struct LandingCount {
    int landings = 0;
    void OnLanding() { ++landings; }
};

// One 1/60 s frame of a run the bot plays on a stack of `height` sliders it has built by playing
// (every landed slider came through a real landing). The cost must not grow with the height: the
// stack is scenery. A window of 1200 frames holds about fifteen more landings.
void BM_PlayedFrameOnAStackOf(benchmark::State& state) {
    const int height = static_cast<int>(state.range(0));
    GameWorld world;
    engine::Runtime& runtime = world.runtime;
    std::ostringstream report;
    AutoPlayer bot(runtime, AutoPlayer::Settings{}, report);
    LandingCount count;
    SliderScript::PlayerStandOnTopOfSlider.Add(&count, &LandingCount::OnLanding);
    // Past a score of about 75 the speed-up outruns the bot; the stack, not the speed, is measured.
    GameManager::Instance()->scoreToIncreaseSpeed = 0;
    // There are no screens here to press play on; the bot takes over a run that is on.
    GameManager::Instance()->StartGame();
    const auto frame = [&] {
        runtime.Step(1.0f / 60.0f);
        bot.AfterFrame();
    };
    const auto playing = [] { return GameManager::Instance()->GetGameState() == GameState::Playing; };
    for (int i = 0; (!playing() || count.landings < height) && i < height * 1000 + 1000; ++i) {
        frame();
    }
    if (count.landings < height || GameManager::Instance()->GetGameState() != GameState::Playing) {
        state.SkipWithError(
            ("the bot did not build the stack: " + std::to_string(count.landings) + " " + report.str())
                .c_str());
        return;
    }
    for (auto _ : state) {
        runtime.Step(1.0f / 60.0f);
        // The bot looks at the scene as a player looks at the screen; that is not the game's cost.
        state.PauseTiming();
        bot.AfterFrame();
        state.ResumeTiming();
    }
    if (GameManager::Instance()->GetGameState() != GameState::Playing) {
        state.SkipWithError("the run ended while measuring");
    }
    state.counters["stack"] = count.landings;
    SliderScript::PlayerStandOnTopOfSlider.Remove(&count, &LandingCount::OnLanding);
}
BENCHMARK(BM_PlayedFrameOnAStackOf)
    ->Arg(0)
    ->Arg(100)
    ->Iterations(1200)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_GameSceneReload(benchmark::State& state) {
    GameWorld world;
    for (auto _ : state) {
        world.runtime.LoadScene(kGameSceneName);
        world.runtime.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_GameSceneReload);

}  // namespace

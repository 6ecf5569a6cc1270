#include "bench/ReplayBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/AllocationCounter.h"
#include "game/flow/GameManager.h"
#include "game/flow/RunSeeds.h"
#include "game/player/RunTaps.h"
#include "game/replay/ReplayCode.h"
#include "game/replay/ReplayVerifier.h"
#include "game/run/RunWorld.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/physics/PhysicsWorld.h"

// A 45-point run of the bot (--seed 11 --stop-at 45).
const char* const kFortyFivePointRun = "AQILABE1QkBDOzMxNjdNKlBLRChSNVoG1wjvjFgpz8_6P7E-tR8";

namespace {

/// The verifier re-playing a 45-point run headless in this process, world made and torn down included.
void BM_VerifyAFortyFivePointRun(benchmark::State& state) {
    std::string reason;
    const std::optional<Replay> replay = DecodeReplayCode(kFortyFivePointRun, reason);
    if (!replay) {
        state.SkipWithError(reason.c_str());
        return;
    }
    for (auto _ : state) {
        const ReplayVerdict verdict = VerifyReplay(*replay);
        if (!verdict.valid) {
            state.SkipWithError(verdict.reason.c_str());
            return;
        }
        benchmark::DoNotOptimize(verdict.simulated.hash);
    }
    state.SetLabel(std::to_string(replay->claimed.ticks) + " ticks, " +
                   std::to_string(EncodeReplayBytes(*replay).size()) + " bytes");
}
BENCHMARK(BM_VerifyAFortyFivePointRun)->Unit(benchmark::kMillisecond);

/// The verifier's fixed cost: the same run's world made, its first tick played and the world torn down.
void BM_VerifierWorldAlone(benchmark::State& state) {
    std::string reason;
    std::optional<Replay> replay = DecodeReplayCode(kFortyFivePointRun, reason);
    if (!replay) {
        state.SkipWithError(reason.c_str());
        return;
    }
    replay->tapTicks.clear();
    replay->claimed.ticks = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VerifyReplay(*replay).valid);
    }
}
BENCHMARK(BM_VerifierWorldAlone)->Unit(benchmark::kMillisecond);

/// The same run stepped as the verifier steps it, counting the heap allocations of each tick: how many
/// ticks allocate at all, and how much. A tick in which nothing comes or goes (no slider spawned, landed,
/// settled or removed) should allocate nothing.
void BM_VerifierTickAllocations(benchmark::State& state) {
    std::string reason;
    const std::optional<Replay> replay = DecodeReplayCode(kFortyFivePointRun, reason);
    if (!replay) {
        state.SkipWithError(reason.c_str());
        return;
    }
    long allocations = 0;
    long allocatingTicks = 0;
    long ticks = 0;
    for (auto _ : state) {
        engine::StaticState::ResetAll();
        {
            engine::Runtime runtime;
            engine::PhysicsWorld physics(runtime);
            runtime.RegisterScene("Replay", [](engine::Runtime& rt) { ComposeRunWorld(rt, RunDress{}); });
            runtime.LoadSceneNow("Replay");
            const float tick = runtime.FixedDeltaTime();
            runtime.Step(tick);
            RunSeeds::SetNextRunSeed(replay->seed);
            RunTaps::PlayScript(replay->tapTicks);
            GameManager::Instance()->StartGame();
            for (std::uint32_t i = 0;
                 i < replay->claimed.ticks && GameManager::Instance()->GetGameState() == GameState::Playing;
                 ++i) {
                const long before = AllocationCount();
                runtime.Step(tick);
                const long made = AllocationCount() - before;
                allocations += made;
                allocatingTicks += made > 0 ? 1 : 0;
                ++ticks;
            }
            runtime.DestroyAllObjects();
        }
        engine::StaticState::ResetAll();
    }
    state.counters["allocs/tick"] =
        static_cast<double>(allocations) / static_cast<double>(std::max(ticks, 1L));
    state.counters["allocating ticks"] =
        static_cast<double>(allocatingTicks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_VerifierTickAllocations)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

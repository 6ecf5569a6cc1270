#include "bench/ReplayBench.h"

#include <benchmark/benchmark.h>

#include <string>

#include "game/replay/ReplayCode.h"
#include "game/replay/ReplayVerifier.h"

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

}  // namespace

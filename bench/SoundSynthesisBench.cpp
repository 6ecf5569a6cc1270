/*
 * Times SynthesizeGameSounds once per iteration; passing the background samples to DoNotOptimize
 * keeps the result from being optimised away.
 */
#include <benchmark/benchmark.h>

#include "game/sounds/GameSounds.h"

namespace {

void SynthesizeAllGameSounds(benchmark::State& state) {
    for (auto _ : state) {
        GameSoundClips clips = SynthesizeGameSounds();
        benchmark::DoNotOptimize(clips.background->samples.data());
    }
}
BENCHMARK(SynthesizeAllGameSounds)->Unit(benchmark::kMillisecond);

}  // namespace

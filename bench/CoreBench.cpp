/*
 * Measures three engine costs apart from the game: raising an event, resuming routines and
 * reloading a scene. Each benchmark resets the static state before and after, then times nothing
 * but its loop, with setup kept outside it.
 */
#include <benchmark/benchmark.h>

#include "platform/core/Event.h"
#include "platform/core/FixedClockDriver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"

namespace {

struct Counter {
    int calls = 0;
    void OnValue(int value) { calls += value; }
};

engine::Event<int> benchEvent;

void BM_EventRaiseEightHandlers(benchmark::State& state) {
    engine::StaticState::ResetAll();
    Counter counters[8];
    for (Counter& c : counters) {
        // `benchEvent` outlives this function but the counters do not, so these handlers must not
        // be left for a later raise.
        benchEvent.Add(&c, &Counter::OnValue);
    }
    for (auto _ : state) {
        benchEvent.Raise(1);
    }
    // Makes the handlers' work count as used, which keeps the optimizer from dropping it.
    benchmark::DoNotOptimize(counters[0].calls);
    engine::StaticState::ResetAll();
}
BENCHMARK(BM_EventRaiseEightHandlers);

class Ticker : public engine::ComponentOf<Ticker> {
public:
    long long resumed = 0;
    engine::Routine EveryFrame() {
        // Never finishes, so each routine is still there to resume on the next Step.
        for (;;) {
            ++resumed;
            co_await engine::WaitForNextFrame{};
        }
    }
};

// One frame of a runtime in which 1000 routines each resume once.
void BM_ThousandRoutineResumptions(benchmark::State& state) {
    engine::StaticState::ResetAll();
    engine::Runtime runtime;
    auto* ticker = runtime.CreateObject("ticker")->AddComponent<Ticker>();
    for (int i = 0; i < 1000; ++i) {
        ticker->StartRoutine(ticker->EveryFrame());
    }
    for (auto _ : state) {
        runtime.Step(1.0f / 60.0f);
    }
    // Reports resumptions per second instead of frames.
    state.SetItemsProcessed(state.iterations() * 1000);
    engine::StaticState::ResetAll();
}
BENCHMARK(BM_ThousandRoutineResumptions);

// A reload of a scene of 200 objects with a component each.
void BM_SceneReload200Objects(benchmark::State& state) {
    engine::StaticState::ResetAll();
    engine::Runtime runtime;
    runtime.RegisterScene("Bench", [](engine::Runtime& rt) {
        for (int i = 0; i < 200; ++i) {
            rt.CreateObject("object")->AddComponent<Ticker>();
        }
    });
    // Fills the scene beforehand, so the first timed reload also has 200 objects to replace.
    runtime.LoadSceneNow("Bench");
    for (auto _ : state) {
        runtime.LoadScene("Bench");
        runtime.Step(1.0f / 60.0f);
    }
    engine::StaticState::ResetAll();
}
BENCHMARK(BM_SceneReload200Objects);

}  // namespace

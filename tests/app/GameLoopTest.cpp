#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/GameGraphics.h"
#include "app/GameLoop.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/store/Settings.h"
#include "platform/store/SettingsStore.h"

namespace {

// The browser calls Frame() once per animation frame: each call must be exactly one frame of the
// runtime, and the call that reaches the end must say so.
TEST(GameLoopTest, EachFrameCallRunsOneRuntimeFrameAndTheLastSaysStop) {
    engine::StaticState::ResetAll();
    auto store = engine::SettingsStore::OpenInMemory();
    engine::Settings::Use(store.get());
    Options options;
    options.headless = true;
    options.frames = 3;
    engine::Runtime runtime;
    Graphics graphics;
    GameLoop loop(options, runtime, graphics, nullptr, nullptr);

    loop.Begin();
    std::vector<bool> running;
    std::vector<std::uint64_t> frames;
    for (int call = 0; call < 3; ++call) {
        running.push_back(loop.Frame());
        frames.push_back(runtime.FrameCount());
    }
    EXPECT_EQ(running, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2, 3}));

    engine::Settings::Use(nullptr);
    runtime.DestroyAllObjects();
    engine::StaticState::ResetAll();
}

// Idle work runs in the waits of a loop on real time (a window, or recorded sound), counted in the
// report, and never where frames follow each other without waiting.
TEST(GameLoopTest, IdleWorkRunsInTheWaitsBetweenRealTimeFramesOnly) {
    for (const bool realTime : {false, true}) {
        engine::StaticState::ResetAll();
        auto store = engine::SettingsStore::OpenInMemory();
        engine::Settings::Use(store.get());
        Options options;
        options.headless = true;
        options.frames = 3;
        if (realTime) {
            options.audioOut = "unused.wav";
        }
        engine::Runtime runtime;
        Graphics graphics;
        FrameReport report;
        int steps = 0;
        runtime.Idle().Add(&steps, [&steps] { return ++steps < 200; });
        GameLoop(options, runtime, graphics, nullptr, &report).Run();
        EXPECT_EQ(steps, realTime ? 200 : 0) << realTime;
        EXPECT_EQ(report.idleSteps, realTime ? 200u : 0u);
        EXPECT_EQ(report.Text().find("frame-stats: idle work ") != std::string::npos, realTime);
        engine::Settings::Use(nullptr);
        runtime.DestroyAllObjects();
    }
    engine::StaticState::ResetAll();
}

}  // namespace

#include <cstdint>
#include <memory>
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

// A headless loop's world over an in-memory store, put back as it was when it goes.
struct LoopWorld {
    LoopWorld() {
        engine::StaticState::ResetAll();
        engine::Settings::Use(store.get());
        options.headless = true;
        options.frames = 3;
    }
    ~LoopWorld() {
        runtime.DestroyAllObjects();
        engine::StaticState::ResetAll();
    }

    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenInMemory();
    Options options;
    engine::Runtime runtime;
    Graphics graphics;
};

// The browser calls Frame() once per animation frame: each call must be exactly one frame of the
// runtime, and the call that reaches the end must say so.
TEST(GameLoopTest, EachFrameCallRunsOneRuntimeFrameAndTheLastSaysStop) {
    LoopWorld world;
    GameLoop loop(world.options, world.runtime, world.graphics, nullptr, nullptr);

    loop.Begin();
    std::vector<bool> running;
    std::vector<std::uint64_t> frames;
    for (int call = 0; call < 3; ++call) {
        running.push_back(loop.Frame());
        frames.push_back(world.runtime.FrameCount());
    }
    EXPECT_EQ(running, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2, 3}));
}

// Idle work runs in the waits of a loop on real time (a window, or recorded sound), counted in the
// report, and never where frames follow each other without waiting.
TEST(GameLoopTest, IdleWorkRunsInTheWaitsBetweenRealTimeFramesOnly) {
    for (const bool realTime : {false, true}) {
        LoopWorld world;
        if (realTime) {
            world.options.audioOut = "unused.wav";
        }
        FrameReport report;
        int steps = 0;
        world.runtime.Idle().Add(&steps, [&steps] { return ++steps < 200; });
        GameLoop(world.options, world.runtime, world.graphics, nullptr, &report).Run();
        EXPECT_EQ(steps, realTime ? 200 : 0) << realTime;
        EXPECT_EQ(report.idleSteps, realTime ? 200u : 0u);
        EXPECT_EQ(report.Text().find("frame-stats: idle work ") != std::string::npos, realTime);
    }
}

// A frame that comes half a refresh or more after the one before has missed the display's refresh; at
// 144 Hz that is far sooner than at 60.
TEST(FrameReportTest, FramesThatMissedTheRefreshAreCountedAtTheDisplaysRate) {
    const struct {
        int hz;
        const char* counted;
    } rates[] = {{60, "2 of 5 missed the 60 Hz refresh (over 25.00 ms)"},
                 {144, "4 of 5 missed the 144 Hz refresh (over 10.42 ms)"}};
    for (const auto& rate : rates) {
        FrameReport report;
        report.refreshHz = rate.hz;
        for (const double ms : {6.9, 16.7, 24.0, 33.4, 50.0}) {
            report.presents.Add(ms * 1e-3, {});
        }
        EXPECT_NE(report.Text().find(rate.counted), std::string::npos) << report.Text();
    }
}

}  // namespace

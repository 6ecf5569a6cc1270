/*
 * Checks the frame-time summary and the per-phase timings that feed it. The FrameStats tests make
 * their frames by hand: Add takes a frame's whole duration and its FrameTimings, and time that no
 * phase accounts for is reported as "other", so the expected texts follow from the numbers added
 * above them. The last test goes to the source instead: it steps a real runtime whose component
 * uses up a known amount of time and reads the timings back.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/FrameStats.h"
#include "platform/core/FrameTimings.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace {

using engine::FramePhase;

// Fills one phase and leaves the rest at zero, so whatever the frame's duration has beyond
// `seconds` falls to "other".
engine::FrameTimings Phases(std::uint64_t frame, FramePhase phase, double seconds) {
    engine::FrameTimings timings;
    timings.frame = frame;
    timings.seconds[static_cast<int>(phase)] = seconds;
    return timings;
}

// A percentile answers with the upper edge of its bin, capped at the exact maximum: 0.000505 lies
// between 0.00050 and 0.00051 and reads 0.00051, while a lone 0.001005 reads as itself and not as
// 0.00101.
TEST(FrameStatsTest, PercentilesAreTheUpperEdgeOfTheirBinAndNeverAboveTheMaximum) {
    struct Case {
        std::vector<double> frames;
        double median, p99, max;
    };
    // Times sit inside their 10 µs bins, away from the edges.
    std::vector<double> twoSlow(98, 0.000505);
    twoSlow.push_back(0.003005);
    twoSlow.push_back(0.004005);
    const Case cases[] = {
        {{0.001005}, 0.001005, 0.001005, 0.001005},
        // 98 quick frames and two slow ones: the 99th percentile is the first slow one's bin.
        {twoSlow, 0.00051, 0.00301, 0.004005},
        {{0.002105, 0.000105, 0.000105}, 0.00011, 0.002105, 0.002105},
        // Beyond the histogram's range a frame still counts and the maximum stays exact.
        {{0.2, 0.000105}, 0.00011, 0.2, 0.2},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        engine::FrameStats stats;
        for (double seconds : c.frames) {
            stats.Add(seconds, {});
        }
        EXPECT_EQ(stats.Frames(), c.frames.size());
        EXPECT_NEAR(stats.Median(), c.median, 1e-9);
        EXPECT_NEAR(stats.Percentile(0.99), c.p99, 1e-9);
        EXPECT_DOUBLE_EQ(stats.Max(), c.max);
    }
}

// Frame 2 is the worst: physics has 4 ms of its 5.002, which leaves about 1 ms for "other". The
// median frame of 2.002 ms prints as its bin's edge, 2.01, and p99 is held to the maximum, 5.00.
TEST(FrameStatsTest, TheWorstFrameIsNamedWithItsBiggestPartIncludingTheLoopsOwnWork) {
    engine::FrameStats stats;
    stats.Add(0.001005, Phases(1, FramePhase::Render, 0.0009));
    stats.Add(0.005002, Phases(2, FramePhase::Physics, 0.004));
    stats.Add(0.002002, Phases(3, FramePhase::Update, 0.002));
    double seconds = 0.0;
    EXPECT_EQ(stats.WorstPart(seconds), "physics");
    EXPECT_DOUBLE_EQ(seconds, 0.004);
    EXPECT_EQ(stats.Worst().frame, 2u);
    EXPECT_EQ(stats.Summary(),
              "frame-stats: 3 frames, median 2.01 ms, p99 5.00 ms, max 5.00 ms (frame 2, physics 4.00 ms)");

    // A frame whose time went mostly outside the runtime's phases (events, the bot, a frame dump).
    stats.Add(0.009, Phases(4, FramePhase::Render, 0.002));
    EXPECT_EQ(stats.WorstPart(seconds), "other");
    EXPECT_NEAR(seconds, 0.007, 1e-12);
    // The mean of the four frames in each part: render (0.9 + 2) / 4 ms; what the phases left, the loop's.
    EXPECT_EQ(
        stats.Parts(),
        "frame-stats: CPU per frame by part: start 0.000 ms, physics 1.000 ms, input 0.000 ms, update "
        "0.500 ms, routines 0.000 ms, animation 0.000 ms, render 0.725 ms, end-of-frame 0.000 ms, other "
        "2.027 ms");
}

// Quick and slow frames alternate, so the slow ones have even numbers. Seven frames reach 4 ms and
// are counted, but the text names only five: frames 8 (4.20 ms) and 14 (4.00 ms) are left out.
TEST(FrameStatsTest, TheSlowFramesAreCountedAndTheSlowestNamedSlowestFirst) {
    engine::FrameStats stats;
    EXPECT_EQ(stats.SlowFrames(0.004), "frame-stats: 0 frames over 4.00 ms");
    const double slow[] = {0.0045, 0.0121, 0.0061, 0.0042, 0.0050, 0.0093, 0.0040};
    std::uint64_t frame = 0;
    for (double seconds : slow) {
        stats.Add(0.001, Phases(++frame, FramePhase::Update, 0.0009));
        stats.Add(seconds, Phases(++frame, FramePhase::Render, seconds - 0.001));
    }
    stats.Add(0.0039, Phases(++frame, FramePhase::Start, 0.0039));
    EXPECT_EQ(stats.FramesOver(0.004), 7u) << "4.00 ms counts, 3.90 ms does not";
    EXPECT_EQ(stats.FramesOver(0.0), stats.Frames());
    EXPECT_EQ(
        stats.SlowFrames(0.004),
        "frame-stats: 7 frames over 4.00 ms: 4 (render 11.10 of 12.10 ms), 12 (render 8.30 of 9.30 ms), "
        "6 (render 5.10 of 6.10 ms), 10 (render 4.00 of 5.00 ms), 2 (render 3.50 of 4.50 ms)");
    EXPECT_EQ(
        stats.SlowFrames(0.009),
        "frame-stats: 2 frames over 9.00 ms: 4 (render 11.10 of 12.10 ms), 12 (render 8.30 of 9.30 ms)");
}

class FramePhaseTest : public CoreTest {};

// Spins until the phase clock has moved on 2 ms, which gives Update a cost the test can check from
// below.
class Busy : public engine::ComponentOf<Busy> {
public:
    void Update() override {
        const double until = engine::FramePhaseClock::ThreadSeconds() + 0.002;
        while (engine::FramePhaseClock::ThreadSeconds() < until) {
        }
    }
};

// An untimed step leaves the timings at zero. It also gets the component's start out of the way,
// so the timed step has little but Update to measure.
TEST_F(FramePhaseTest, TheRuntimePutsEachPhasesWorkWhereItRanOnlyWhileTiming) {
    runtime.CreateObject("busy")->AddComponent<Busy>();
    runtime.Step(1.0f / 60.0f);
    EXPECT_EQ(runtime.LastFrameTimings().Total(), 0.0);

    runtime.SetTimingFrames(true);
    runtime.Step(1.0f / 60.0f);
    const engine::FrameTimings& timings = runtime.LastFrameTimings();
    EXPECT_EQ(timings.frame, runtime.FrameCount());
    EXPECT_EQ(timings.Slowest(), FramePhase::Update);
    EXPECT_GE(timings.seconds[static_cast<int>(FramePhase::Update)], 0.002);
}

}  // namespace

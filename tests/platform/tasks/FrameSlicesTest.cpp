/*
 * Checks work that is cut into slices and spread over frames. A test starts counted pieces of
 * work, drives the runtime on a fixed clock and compares a log in which each slice leaves its name
 * and frame number, so that one comparison covers order, timing and cancellation.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/FixedClockDriver.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/tasks/FrameSlices.h"

namespace engine::testing {
namespace {

class FrameSlicesTest : public ::testing::Test {
protected:
    void SetUp() override { StaticState::ResetAll(); }

    /// Work of `slices` slices that notes each one (and its cancellation) in `log`.
    void StartCounted(const std::string& name, int slices) {
        // The callback captures by value, so the count sits behind a shared pointer: copies of the
        // callback all count down the same number.
        auto left = std::make_shared<int>(slices);
        FrameSlices::Start(
            [this, name, left] {
                log.push_back(name + std::to_string(runtime.FrameCount()));
                // True ends the work: with 3 slices the count goes 2, 1, 0 and the third call is
                // the last.
                return --*left == 0;
            },
            [this, name] { log.push_back(name + " cancelled"); });
    }

    Runtime runtime;
    std::vector<std::string> log;
};

TEST_F(FrameSlicesTest, EachPieceRunsASlicePerFrameInTheOrderStartedUntilDone) {
    StartCounted("a", 3);
    StartCounted("b", 1);
    EXPECT_TRUE(log.empty()) << "nothing runs inside Start";
    EXPECT_EQ(FrameSlices::Running(), 2);
    FixedClockDriver driver(runtime);
    driver.RunFrames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "a3"}));
    EXPECT_EQ(FrameSlices::Running(), 0);
}

TEST_F(FrameSlicesTest, WorkStartedInAFrameWaitsForTheNextOne) {
    FixedClockDriver driver(runtime);
    driver.RunFrame();
    FrameSlices::Start([this] {
        log.push_back("outer" + std::to_string(runtime.FrameCount()));
        StartCounted("inner", 1);
        return true;
    });
    // Frame 1 has passed, so the outer work runs in frame 2 and what it starts there runs in frame
    // 3.
    driver.RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"outer2", "inner3"}));
}

TEST_F(FrameSlicesTest, TheRuntimeEndingCancelsWhatIsLeftOnceAndNothingDone) {
    StartCounted("done", 1);
    StartCounted("long", 100);
    FixedClockDriver driver(runtime);
    driver.RunFrames(2);
    runtime.DestroyAllObjects();
    EXPECT_EQ(log, (std::vector<std::string>{"done1", "long1", "long2", "long cancelled"}));
    EXPECT_EQ(FrameSlices::Running(), 0);
}

}  // namespace
}  // namespace engine::testing

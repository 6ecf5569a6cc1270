#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "app/IdleWarmUp.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "tests/support/HiddenRenderer.h"

namespace {

using Clock = IdleWarmUp::Clock;
using std::chrono::milliseconds;

// The real renderer's pieces on a clock that moves only by what each piece is said to cost, so the
// choice of when a piece fits is exact.
struct GapCase {
    const char* name;
    milliseconds timeLeft;
    milliseconds pieceCost;
    int pieces;
};

TEST(IdleWarmUpTest, PiecesRunOnlyWhileTheTimeLeftIsTwiceTheLongestSoFarAndEndBeforeTheNextFrame) {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    ASSERT_NO_FATAL_FAILURE(OpenHiddenRenderer(64, 64, window, renderer));
    renderer->WarmUpFirstFrame(window->Size());
    const int all = renderer->WarmUpsLeft();
    ASSERT_EQ(all, 5);
    // The first guess is 2 ms, so a piece needs 4 ms left until one costing more has run.
    for (const GapCase& c :
         {GapCase{"too little for the first guess", milliseconds(3), milliseconds(1), 0},
          GapCase{"just enough for one guess", milliseconds(4), milliseconds(1), 1},
          GapCase{"cheap pieces while 4 ms are left", milliseconds(7), milliseconds(1), 4},
          GapCase{"a dear piece raises the bar", milliseconds(20), milliseconds(6), 2},
          GapCase{"a long wait takes them all", milliseconds(100), milliseconds(3), all}}) {
        std::unique_ptr<engine::Renderer> fresh = engine::Renderer::Create();
        ASSERT_NE(fresh, nullptr);
        fresh->WarmUpFirstFrame(window->Size());
        const Clock::time_point start{};
        // A machine whose drawing is done whenever the clock is read: only the costs decide.
        const auto now = [&] {
            fresh->WaitForDrawing(std::chrono::seconds(5));
            return start + c.pieceCost * (all - fresh->WarmUpsLeft());
        };
        IdleWarmUp warmUp(*fresh, now);
        const Clock::time_point deadline = start + c.timeLeft;
        warmUp.RunUntil(deadline, window->Size());
        EXPECT_EQ(warmUp.Pieces(), c.pieces) << c.name;
        EXPECT_EQ(fresh->WarmUpsLeft(), all - c.pieces) << c.name;
        EXPECT_LE(now(), deadline) << c.name << ": the next frame would start late";
        EXPECT_EQ(warmUp.Longest(), c.pieces > 0 ? Clock::duration(c.pieceCost) : Clock::duration::zero())
            << c.name;
    }
}

TEST(IdleWarmUpTest, AWaitForTheLastFramesDrawingThatEatsTheRoomLeavesThePieceForLater) {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    ASSERT_NO_FATAL_FAILURE(OpenHiddenRenderer(64, 64, window, renderer));
    renderer->WarmUpFirstFrame(window->Size());
    // 10 ms are left when the wait begins; the drawing is done 7 ms later, leaving 3 ms: less than
    // twice the 2 ms guess.
    int reads = 0;
    IdleWarmUp warmUp(*renderer, [&] {
        renderer->WaitForDrawing(std::chrono::seconds(5));
        return Clock::time_point{} + milliseconds(reads++ == 0 ? 0 : 7);
    });
    warmUp.RunUntil(Clock::time_point{} + milliseconds(10), window->Size());
    EXPECT_EQ(warmUp.Pieces(), 0);
    EXPECT_EQ(renderer->WarmUpsLeft(), 5);
}

TEST(IdleWarmUpTest, EachWaitGoesOnWhereTheLastStoppedUntilNothingIsLeft) {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    ASSERT_NO_FATAL_FAILURE(OpenHiddenRenderer(64, 64, window, renderer));
    renderer->WarmUpFirstFrame(window->Size());
    const int all = renderer->WarmUpsLeft();
    Clock::time_point frameStart{};
    // Pieces of 3 ms and waits of 7 ms: after the first piece only one more fits in each wait.
    const auto now = [&] {
        renderer->WaitForDrawing(std::chrono::seconds(5));
        return frameStart + milliseconds(3) * (all - renderer->WarmUpsLeft());
    };
    IdleWarmUp warmUp(*renderer, now);
    for (int wait = 1; wait <= all; ++wait) {
        frameStart = frameStart + milliseconds(16) - milliseconds(3) * (all - renderer->WarmUpsLeft());
        const Clock::time_point frameEnd = now();
        warmUp.RunUntil(frameEnd + milliseconds(7), window->Size());
        EXPECT_EQ(warmUp.Pieces(), wait);
    }
    EXPECT_EQ(renderer->WarmUpsLeft(), 0);
    warmUp.RunUntil(now() + milliseconds(100), window->Size());
    EXPECT_EQ(warmUp.Pieces(), all) << "nothing is warmed twice";
}

// A machine too busy to leave any wait the room a piece needs still warms every piece: the first at the
// second wait (a run, which needs it, can start at the first tap), then one every few waits, rather than
// leaving them all to the frames that first draw them.
TEST(IdleWarmUpTest, OnAMachineThatNeverLeavesRoomAPieceRunsAnywayEveryFewWaits) {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    ASSERT_NO_FATAL_FAILURE(OpenHiddenRenderer(64, 64, window, renderer));
    renderer->WarmUpFirstFrame(window->Size());
    const int all = renderer->WarmUpsLeft();
    Clock::time_point now{};
    IdleWarmUp warmUp(*renderer, [&] { return now; });
    for (int wait = 1; wait <= IdleWarmUp::kStarvedWaits * all; ++wait) {
        // Each frame ends 1 ms before the next is due: never twice a piece's guess.
        warmUp.RunUntil(now + milliseconds(1), window->Size());
        now += milliseconds(17);
        const int due = wait < 2 ? 0 : 1 + (wait - 2) / IdleWarmUp::kStarvedWaits;
        EXPECT_EQ(warmUp.Pieces(), std::min(all, due)) << "wait " << wait;
    }
    EXPECT_EQ(renderer->WarmUpsLeft(), 0);
}

}  // namespace

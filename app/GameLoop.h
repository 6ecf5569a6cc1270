#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/FrameStats.h"
#include "platform/render/DynamicResolution.h"

struct Options;
struct Graphics;
class AutoPlayer;
class IdleWarmUp;

namespace engine {
class FrameDumpWriter;
class Runtime;
}  // namespace engine

/// What `--frame-stats` prints at exit: the frame times, and when the first and the last frame were done.
struct FrameReport {
    /// The main thread's CPU time of each frame.
    engine::FrameStats stats;
    /// Each frame's wall time, its start to its end (the CPU time and every wait in it: for the GPU, a
    /// read-back, the present), and the wall time from each frame's end (its present) to the next one's.
    engine::FrameStats wall;
    engine::FrameStats presents;
    /// The display's refresh rate (a window's; headless, the fixed clock's 60).
    int refreshHz = 60;
    /// Frames the renderer drew (headless, only those a picture was asked of).
    int framesDrawn = 0;
    std::chrono::steady_clock::time_point firstFrameDone;
    std::chrono::steady_clock::time_point lastFrameDone;
    /// The renderer's warm-up in the waits between frames: pieces run, the longest, pieces left; and
    /// the kinds of pass a frame drew before they were warm.
    int warmUpPieces = 0;
    double warmUpLongestSeconds = 0.0;
    int warmUpLeft = 0;
    int coldPasses = 0;
    /// CPU time of the idle work done in the waits between frames, in steps.
    double idleSeconds = 0.0;
    double longestIdleStep = 0.0;
    unsigned long long idleSteps = 0;

    /// Six lines: the CPU figures, the frames over 4 ms of CPU (the slowest named), the wall time of the
    /// frames and those over 4 ms of it, the wall time present to present and the frames that missed the
    /// display's refresh, the warm-up between frames, then the two moments on the steady clock (for tools
    /// timing the process); a seventh with the idle work, when some was done.
    std::string Text() const;
};

/// The frame loop: window events in, one frame (real time in a window or with recorded audio, the fixed
/// clock otherwise), frame dumps, then the bot looks at the result. Each step is one member.
class GameLoop {
public:
    /// `bot` and `report` may be null; everything must outlive the loop.
    GameLoop(const Options& options, engine::Runtime& runtime, Graphics& graphics, AutoPlayer* bot,
             FrameReport* report);

    /// Runs frames until the window closes, the bot is done, the frame limit is reached, a quit is asked or
    /// a quit signal arrives, waiting between them on real time.
    void Run();
    /// Starts the clocks; before the first Frame() of a loop driven from outside (the browser's frames).
    void Begin();
    /// One frame, never waiting: window events in, the runtime's step, dumps, the bot. False when the
    /// game should end.
    bool Frame();
    /// After a frame of a loop driven from outside (the browser's frames): the renderer's warm-up and the
    /// idle work in what is left of the display's frame, never waiting, as `Run` does in its waits.
    void BetweenFrames();
    /// The window came in front of the player or left (shown, minimised, focus, the page's visibility):
    /// out of it the game takes no game time, and the time away is never made up once back.
    void SetFocused(bool focused);
    /// The window's 3D view scale, which follows the frame times (see `DynamicResolution`).
    engine::DynamicResolution& Resolution() { return resolution_; }
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;
    ~GameLoop();
    /// Waits for the frame dumps still being written; false once one could not be written (reported
    /// then; later dumps are not tried).
    bool FinishDumps();

private:
    using Clock = std::chrono::steady_clock;

    bool PollWindow();
    void Advance();
    void DumpFrame();
    void StopDumps();
    bool AfterFrame();
    void WaitForNextFrame();
    void WarmUpAndIdle(Clock::time_point nextFrame);
    void ReportWarmUp();
    void RunIdleWork(Clock::time_point nextFrame);
    bool DumpsThisFrame() const;
    void Measure(double begin, std::chrono::steady_clock::time_point wallBegin);
    void AdaptResolution(Clock::time_point began);

    const Options& options_;
    engine::Runtime& runtime_;
    Graphics& graphics_;
    AutoPlayer* bot_;
    FrameReport* report_;
    const bool windowed_;
    // Real time is kept when the mixer has to line up with the game.
    const bool realTime_;
    Clock::time_point last_;
    // When writes the store refused are next tried again.
    Clock::time_point nextRetry_;
    // A window's renderer warms the rest of its passes between frames.
    std::unique_ptr<IdleWarmUp> warmUp_;
    long long frame_ = 0;
    const std::unique_ptr<engine::FrameDumpWriter> dumps_;
    bool dumpsWritten_ = true;
    engine::DynamicResolution resolution_;
    // The loop waits for its own frames (the desktop); a browser's frames come at the display's pace.
    bool selfPaced_ = false;
    Clock::time_point lastFrameBegan_{};
};

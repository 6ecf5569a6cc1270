#include "app/GameLoop.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/CommandLine.h"
#include "app/GameGraphics.h"
#include "app/IdleWarmUp.h"
#include "platform/core/FixedClockDriver.h"
#include "platform/core/Runtime.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/store/Settings.h"
#include "platform/system/QuitSignals.h"
#include "platform/system/System.h"

namespace {

// How often writes the store refused are tried again between frames.
constexpr std::chrono::milliseconds kRetryInterval(50);

}  // namespace

std::string FrameReport::Text() const {
    const auto seconds = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double>(t.time_since_epoch()).count();
    };
    char clock[160];
    std::snprintf(clock, sizeof(clock),
                  "frame-stats: first frame done at %.6f s, last at %.6f s (steady clock)\n",
                  seconds(firstFrameDone), seconds(lastFrameDone));
    // A frame over this much CPU time is a hitch a player notices.
    constexpr double kHitchSeconds = 0.004;
    char warmUp[200];
    std::snprintf(
        warmUp, sizeof(warmUp),
        "frame-stats: warm-up between frames: %d pieces, longest %.2f ms, %d left; %d kinds of pass "
        "first drawn in a frame\n",
        warmUpPieces, warmUpLongestSeconds * 1000.0, warmUpLeft, coldPasses);
    char wallLine[200];
    std::snprintf(wallLine, sizeof(wallLine),
                  "frame-stats: wall time per frame: median %.2f ms, p99 %.2f ms, max %.2f ms; %llu frames "
                  "over %.2f ms\n",
                  wall.Median() * 1e3, wall.Percentile(0.99) * 1e3, wall.Max() * 1e3,
                  static_cast<unsigned long long>(wall.FramesOver(kHitchSeconds)), kHitchSeconds * 1e3);
    // A frame that comes half a refresh late or more has missed its refresh: the one before is shown
    // twice.
    const double missedSeconds = 1.5 / std::max(1, refreshHz);
    char presentLine[240];
    std::snprintf(presentLine, sizeof(presentLine),
                  "frame-stats: present to present: median %.2f ms, p99 %.2f ms, max %.2f ms; %llu of %llu "
                  "missed the %d Hz refresh (over %.2f ms); %d frames drawn\n",
                  presents.Median() * 1e3, presents.Percentile(0.99) * 1e3, presents.Max() * 1e3,
                  static_cast<unsigned long long>(presents.FramesOver(missedSeconds)),
                  static_cast<unsigned long long>(presents.Frames()), refreshHz, missedSeconds * 1e3,
                  framesDrawn);
    std::string text = stats.Summary() + "\n" + stats.SlowFrames(kHitchSeconds) + "\n" + stats.Parts() +
                       "\n" + wallLine + presentLine + warmUp + clock;
    if (idleSteps > 0) {
        char idle[160];
        std::snprintf(idle, sizeof(idle),
                      "frame-stats: idle work %.2f ms in %llu steps between frames, longest step %.2f ms\n",
                      idleSeconds * 1e3, idleSteps, longestIdleStep * 1e3);
        text += idle;
    }
    return text;
}

GameLoop::GameLoop(const Options& options, engine::Runtime& runtime, Graphics& graphics, AutoPlayer* bot,
                   FrameReport* report)
    : options_(options),
      runtime_(runtime),
      graphics_(graphics),
      bot_(bot),
      report_(report),
      windowed_(!options.headless),
      realTime_(!options.headless || !options.audioOut.empty()),
      dumps_(options.screenshotEvery > 0 ? std::make_unique<engine::FrameDumpWriter>() : nullptr) {
    if (windowed_ && graphics_.renderer && graphics_.window) {
        warmUp_ = std::make_unique<IdleWarmUp>(*graphics_.renderer);
    }
    if (report_ != nullptr && windowed_ && graphics_.window) {
        report_->refreshHz = graphics_.window->RefreshRate();
    }
}

GameLoop::~GameLoop() = default;

void GameLoop::Run() {
    selfPaced_ = true;
    Begin();
    while (Frame()) {
        if (realTime_) {
            WaitForNextFrame();
        }
    }
}

void GameLoop::Begin() {
    runtime_.SetTimingFrames(report_ != nullptr);
    last_ = Clock::now();
    if (windowed_ && graphics_.renderer && graphics_.window) {
        resolution_.FitWindow(graphics_.window->Size());
        graphics_.renderer->SetRenderScale(resolution_.Scale());
    }
}

bool GameLoop::Frame() {
    const double begin = report_ != nullptr ? engine::FramePhaseClock::ThreadSeconds() : 0.0;
    const Clock::time_point wallBegin = report_ != nullptr ? Clock::now() : Clock::time_point{};
    const Clock::time_point began = Clock::now();
    bool running = PollWindow();
    const bool dump = DumpsThisFrame();
    if (dump) {
        graphics_.system->RequestFrame();
    }
    Advance();
    if (dump) {
        DumpFrame();
    }
    running = AfterFrame() && running;
    Measure(begin, wallBegin);
    AdaptResolution(began);
    return running;
}

// A frame's time as the player waits for it: in the browser the time from one frame to the next (the
// drawing is done by the browser's GPU process, after the game's part), on the desktop the loop's own
// work against the frame time it aims for.
void GameLoop::AdaptResolution(Clock::time_point began) {
    if (!windowed_ || !graphics_.renderer || !graphics_.window) {
        return;
    }
    // A frame after a wait for the page to come back, or the first, says nothing of the drawing.
    constexpr double kLongestSample = 0.25;
    const double seconds = selfPaced_ ? std::chrono::duration<double>(Clock::now() - began).count()
                                      : std::chrono::duration<double>(began - lastFrameBegan_).count();
    const bool known = selfPaced_ || lastFrameBegan_ != Clock::time_point{};
    lastFrameBegan_ = began;
    if (known && seconds < kLongestSample && runtime_.IsFocused()) {
        resolution_.SetBudget(selfPaced_ ? runtime_.FixedClockDelta() : 1.0 / 60.0);
        resolution_.AddFrame(seconds, graphics_.window->Size());
    }
    resolution_.FitWindow(graphics_.window->Size());
    graphics_.renderer->SetRenderScale(resolution_.Scale());
}

// The CPU time of a whole iteration but the wait for the next frame is the frame's work; its wall time
// holds what it waited for besides, and the time from one frame's end to the next one's is what the
// player sees (the present ends the frame's drawing).
void GameLoop::Measure(double begin, Clock::time_point wallBegin) {
    if (report_ == nullptr) {
        return;
    }
    report_->stats.Add(engine::FramePhaseClock::ThreadSeconds() - begin, runtime_.LastFrameTimings());
    ReportWarmUp();
    const Clock::time_point end = Clock::now();
    report_->wall.Add(std::chrono::duration<double>(end - wallBegin).count(), {});
    if (report_->stats.Frames() == 1) {
        report_->firstFrameDone = end;
    } else {
        report_->presents.Add(std::chrono::duration<double>(end - report_->lastFrameDone).count(), {});
    }
    report_->lastFrameDone = end;
    if (graphics_.system) {
        report_->framesDrawn = graphics_.system->FramesDrawn();
    }
}

void GameLoop::ReportWarmUp() {
    if (report_ == nullptr || !graphics_.renderer) {
        return;
    }
    report_->coldPasses = graphics_.renderer->ColdPasses();
    if (warmUp_) {
        report_->warmUpPieces = warmUp_->Pieces();
        report_->warmUpLongestSeconds = std::chrono::duration<double>(warmUp_->Longest()).count();
        report_->warmUpLeft = graphics_.renderer->WarmUpsLeft();
    }
}

bool GameLoop::PollWindow() {
    if (!graphics_.window || !windowed_) {
        return true;
    }
    std::vector<engine::WindowEvent> events;
    const bool open = graphics_.window->PollEvents(events);
    for (const engine::WindowEvent& event : events) {
        engine::InputEvent input;
        if (ToInput(event, input)) {
            runtime_.QueueInput(input);
        } else if (event.type == engine::WindowEvent::Type::Resize) {
            runtime_.SetScreenSize(static_cast<int>(event.x), static_cast<int>(event.y));
        } else if (event.type == engine::WindowEvent::Type::Focus) {
            SetFocused(event.x > 0.5f);
        }
    }
    return open;
}

void GameLoop::SetFocused(bool focused) {
    if (focused && !runtime_.IsFocused()) {
        last_ = Clock::now();
    }
    runtime_.SetFocused(focused);
}

bool GameLoop::DumpsThisFrame() const {
    // The counter rises only in Advance(), hence the + 1. With screenshotEvery at 10, the check
    // passes at frame_ 9, Advance() makes it 10 and the file is frame_000010.png. The test for a
    // value above zero must come before the remainder, which would otherwise divide by zero.
    return dumpsWritten_ && options_.screenshotEvery > 0 && (frame_ + 1) % options_.screenshotEvery == 0 &&
           graphics_.system;
}

void GameLoop::Advance() {
    if (windowed_) {
        const auto now = Clock::now();
        runtime_.Step(std::chrono::duration<float>(now - last_).count());
        // The time was taken before the step, so the length of the step counts towards the next
        // delta, and WaitForNextFrame() measures its target from the start of the step.
        last_ = now;
    } else {
        engine::FixedClockDriver(runtime_).RunFrame();
    }
    ++frame_;
}

void GameLoop::DumpFrame() {
    char name[64];
    std::snprintf(name, sizeof(name), "/frame_%06lld.png", frame_);
    if (!WriteFrameDump(*dumps_, options_.screenshotDir + name, graphics_.system->LastFrame())) {
        StopDumps();
    }
}

void GameLoop::StopDumps() {
    std::fprintf(stderr, "render: no more frames will be written into %s\n", options_.screenshotDir.c_str());
    dumpsWritten_ = false;
}

bool GameLoop::FinishDumps() {
    // After an earlier failure dumpsWritten_ is already false, so the writer is not asked again
    // and the message is not printed twice. Without dumps the result stays true.
    if (dumps_ && dumpsWritten_ && !dumps_->Finish()) {
        StopDumps();
    }
    return dumpsWritten_;
}

bool GameLoop::AfterFrame() {
    // Values and records a locked or full disk refused are tried again between frames, never waiting,
    // and a few times a second: each try on a locked file costs a few microseconds, every frame.
    if (const Clock::time_point now = Clock::now(); now >= nextRetry_) {
        engine::Settings::Current().RetryPending();
        engine::DesktopGameServices::Default().Records().RetryPending();
        nextRetry_ = now + kRetryInterval;
    }
    if (bot_ != nullptr) {
        bot_->AfterFrame();
        if (bot_->Done()) {
            return false;
        }
    }
    return !(options_.frames > 0 && frame_ >= options_.frames) && !engine::System::QuitRequested() &&
           engine::QuitSignals::Received() == 0;
}

void GameLoop::WaitForNextFrame() {
    const auto target = last_ + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<float>(runtime_.FixedClockDelta()));
    WarmUpAndIdle(target);
    std::this_thread::sleep_until(target);
    if (!windowed_) {
        last_ = target;
    }
}

void GameLoop::BetweenFrames() {
    // The browser calls for a frame at the display's rate, 60 a second on most.
    constexpr auto kDisplayFrame = std::chrono::microseconds(16667);
    WarmUpAndIdle(lastFrameBegan_ + kDisplayFrame);
}

void GameLoop::WarmUpAndIdle(Clock::time_point nextFrame) {
    if (warmUp_) {
        warmUp_->RunUntil(nextFrame, graphics_.window->Size());
        ReportWarmUp();
    }
    RunIdleWork(nextFrame);
}

void GameLoop::RunIdleWork(Clock::time_point nextFrame) {
    // A step is a fraction of a millisecond: starting none this close to the next frame never delays it.
    constexpr auto kHeadroom = std::chrono::milliseconds(4);
    // With 6 ms left a step may start; with 3 ms left none does.
    while (Clock::now() + kHeadroom < nextFrame) {
        const double begin = report_ != nullptr ? engine::FramePhaseClock::ThreadSeconds() : 0.0;
        if (!runtime_.Idle().RunStep()) {
            return;
        }
        if (report_ != nullptr) {
            const double seconds = engine::FramePhaseClock::ThreadSeconds() - begin;
            report_->idleSeconds += seconds;
            report_->longestIdleStep = std::max(report_->longestIdleStep, seconds);
            ++report_->idleSteps;
        }
    }
}

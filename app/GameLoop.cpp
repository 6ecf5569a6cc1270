#include "app/GameLoop.h"

#include <cstdio>
#include <thread>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/CommandLine.h"
#include "app/GameGraphics.h"
#include "app/TapToPlay.h"
#include "platform/core/FixedClockDriver.h"
#include "platform/core/Runtime.h"
#include "platform/system/System.h"

GameLoop::GameLoop(const Options& options, engine::Runtime& runtime, Graphics& graphics, AutoPlayer* bot,
                   TapToPlay* tapToPlay)
    : options_(options),
      runtime_(runtime),
      graphics_(graphics),
      bot_(bot),
      tapToPlay_(tapToPlay),
      windowed_(!options.headless),
      realTime_(!options.headless || !options.audioOut.empty()) {}

void GameLoop::Run() {
    last_ = Clock::now();
    bool running = true;
    while (running) {
        running = PollWindow();
        const bool dump = DumpsThisFrame();
        if (dump) {
            graphics_.system->RequestFrame();
        }
        Advance();
        if (dump) {
            DumpFrame();
        }
        running = AfterFrame() && running;
        if (realTime_ && running) {
            WaitForNextFrame();
        }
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
        }
    }
    return open;
}

bool GameLoop::DumpsThisFrame() const {
    return options_.screenshotEvery > 0 && (frame_ + 1) % options_.screenshotEvery == 0 && graphics_.system;
}

void GameLoop::Advance() {
    if (windowed_) {
        const auto now = Clock::now();
        runtime_.Step(std::chrono::duration<float>(now - last_).count());
        last_ = now;
    } else {
        engine::FixedClockDriver(runtime_).RunFrame();
    }
    ++frame_;
}

void GameLoop::DumpFrame() {
    char name[64];
    std::snprintf(name, sizeof(name), "/frame_%06lld.png", frame_);
    WriteScreenshot(options_.screenshotDir + name, graphics_.system->LastFrame());
}

bool GameLoop::AfterFrame() {
    if (tapToPlay_ != nullptr) {
        tapToPlay_->AfterFrame();
    }
    if (bot_ != nullptr) {
        bot_->AfterFrame();
        if (bot_->Done()) {
            return false;
        }
    }
    return !(options_.frames > 0 && frame_ >= options_.frames) && !engine::System::QuitRequested();
}

void GameLoop::WaitForNextFrame() {
    const auto target = last_ + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<float>(runtime_.FixedClockDelta()));
    std::this_thread::sleep_until(target);
    if (!windowed_) {
        last_ = target;
    }
}

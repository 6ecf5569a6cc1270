#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <ostream>
#include <thread>

#include "app/AutoPlayer.h"
#include "app/CommandLine.h"
#include "app/GameGraphics.h"
#include "app/TapToPlay.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneAssets.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Animator.h"
#include "platform/core/FixedClockDriver.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/services/LocalGameRecords.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Settings.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/SdlUrlOpener.h"
#include "platform/system/System.h"

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

int RunGame(const Options& options, std::ostream& out) {
    const bool windowed = !options.headless;
    unsigned long long seed = options.seed;
    if (!options.seedGiven && windowed) {
        // A played game differs each time; --seed makes it repeatable.
        seed = static_cast<unsigned long long>(Clock::now().time_since_epoch().count()) & 0xffffffffULL;
    }
    engine::Random::InitState(seed);

    const std::string folder = engine::DataFolder::Resolve(options.dataDir);
    std::unique_ptr<engine::SettingsStore> store =
        engine::SettingsStore::Open(folder + "/" + engine::DataFolder::kStoreFileName);
    if (!store) {
        std::fprintf(stderr, "store: playing without saved progress\n");
        store = engine::SettingsStore::OpenInMemory();
    }
    engine::Settings::Use(store.get());
    // The local leaderboard and achievements live in the same file, in tables of their own.
    std::unique_ptr<engine::LocalGameRecords> records =
        store->Path().empty() ? nullptr : engine::LocalGameRecords::Open(store->Path());
    engine::DesktopGameServices::Default().UseRecords(records.get());
    engine::SdlUrlOpener urlOpener;
    engine::System::SetUrlOpener(&urlOpener);

    engine::AudioDeviceSettings audio;
    audio.forceDummy = options.headless;
    audio.wavOutPath = options.audioOut;
    engine::AudioDevice::Open(audio);

    int exitCode = 0;
    {
        engine::Runtime runtime;
        engine::PhysicsWorld physics(runtime);
        engine::AnimatorSystem animation;
        runtime.AddSystem(&animation);
        runtime.SetScreenSize(options.windowWidth, options.windowHeight);

        Graphics graphics;
        const bool wantsPictures = !options.screenshot.empty() || options.screenshotEvery > 0;
        if ((windowed || wantsPictures) && !OpenGraphics(runtime, options, windowed, graphics)) {
            if (windowed) {
                std::fprintf(stderr, "blockhop: no window could be opened; try --headless\n");
                exitCode = 1;
            }
        }

        if (exitCode == 0) {
            const std::string assetsFolder =
                options.assetsDir.empty() ? DefaultAssetsFolder() : options.assetsDir;
            RegisterGameScene(runtime, LoadGameSceneAssets(assetsFolder));
            runtime.LoadSceneNow(kGameSceneName);

            std::unique_ptr<AutoPlayer> bot;
            if (options.autoplay) {
                AutoPlayer::Settings settings;
                settings.runs = options.runs;
                settings.stopAt = options.stopAt;
                settings.seed = seed;
                bot = std::make_unique<AutoPlayer>(runtime, settings, out);
            }

            std::unique_ptr<TapToPlay> tapToPlay;
            if (windowed && !bot && graphics.window) {
                tapToPlay = std::make_unique<TapToPlay>(runtime, *graphics.window);
            }

            engine::FixedClockDriver driver(runtime);
            // Real time is kept when the mixer has to line up with the game.
            const bool realTime = windowed || !options.audioOut.empty();
            auto last = Clock::now();
            long long frame = 0;
            bool running = true;
            while (running) {
                if (graphics.window && windowed) {
                    std::vector<engine::WindowEvent> events;
                    running = graphics.window->PollEvents(events);
                    for (const engine::WindowEvent& event : events) {
                        engine::InputEvent input;
                        if (ToInput(event, input)) {
                            runtime.QueueInput(input);
                        } else if (event.type == engine::WindowEvent::Type::Resize) {
                            runtime.SetScreenSize(static_cast<int>(event.x), static_cast<int>(event.y));
                        }
                    }
                }
                const bool dumpThisFrame = options.screenshotEvery > 0 &&
                                           (frame + 1) % options.screenshotEvery == 0 && graphics.system;
                if (dumpThisFrame) {
                    graphics.system->RequestFrame();
                }
                if (windowed) {
                    const auto now = Clock::now();
                    runtime.Step(std::chrono::duration<float>(now - last).count());
                    last = now;
                } else {
                    driver.RunFrame();
                }
                ++frame;
                if (dumpThisFrame) {
                    char name[64];
                    std::snprintf(name, sizeof(name), "/frame_%06lld.png", frame);
                    WriteScreenshot(options.screenshotDir + name, graphics.system->LastFrame());
                }
                if (tapToPlay) {
                    tapToPlay->AfterFrame();
                }
                if (bot) {
                    bot->AfterFrame();
                    if (bot->Done()) {
                        running = false;
                    }
                }
                if ((options.frames > 0 && frame >= options.frames) || engine::System::QuitRequested()) {
                    running = false;
                }
                if (realTime && running) {
                    const auto target = last + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<float>(runtime.FixedClockDelta()));
                    std::this_thread::sleep_until(target);
                    if (!windowed) {
                        last = target;
                    }
                }
            }
            if (bot) {
                bot->Finish();
            }
            if (!options.screenshot.empty() && graphics.system) {
                WriteScreenshot(options.screenshot,
                                windowed ? graphics.renderer->ReadBackbuffer() : graphics.system->Capture());
            }
        }
        runtime.DestroyAllObjects();
        runtime.RemoveSystem(&animation);
    }
    engine::AudioDevice::Close();
    engine::System::SetUrlOpener(nullptr);
    engine::Settings::Use(nullptr);
    engine::DesktopGameServices::Default().UseRecords(nullptr);
    store->Save();
    return exitCode;
}

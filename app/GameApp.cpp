#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <ostream>

#include "app/AutoPlayer.h"
#include "app/ClipExport.h"
#include "app/CommandLine.h"
#include "app/GameGraphics.h"
#include "app/GameLoop.h"
#include "app/OutputPaths.h"
#include "app/ShareRun.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneAssets.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/services/DesktopRewardedAds.h"
#include "platform/services/GameServices.h"
#include "platform/services/GiphyUploader.h"
#include "platform/services/LocalGameRecords.h"
#include "platform/services/ShareFolder.h"
#include "platform/store/DataFolder.h"
#include "platform/store/FolderLock.h"
#include "platform/store/Settings.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/QuitSignals.h"
#include "platform/system/SdlUrlOpener.h"
#include "platform/system/System.h"
#include "platform/ui/UiSystem.h"

namespace {

// How long the last save may wait for another process that holds the store.
constexpr int kExitSaveWaitMilliseconds = 1000;

unsigned long long ChooseSeed(const Options& options) {
    if (options.seedGiven || options.headless) {
        return options.seed;
    }
    // A played game differs each time; --seed makes it repeatable.
    return static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) &
           0xffffffffULL;
}

// Claims the data folder, then opens its store. False (reported) when another game holds the folder.
bool OpenStore(const Options& options, std::unique_ptr<engine::FolderLock>& lock,
               std::unique_ptr<engine::SettingsStore>& store) {
    const std::string folder = engine::DataFolder::Resolve(options.dataDir);
    std::string reason;
    if (engine::FolderLock::Acquire(folder, lock, reason) == engine::FolderLock::Result::Held) {
        std::fprintf(stderr, "blockhop: %s; quit it first, or give this one another --data-dir\n",
                     reason.c_str());
        return false;
    }
    store = engine::SettingsStore::Open(folder + "/" + engine::DataFolder::kStoreFileName);
    if (!store) {
        std::fprintf(stderr, "store: playing without saved progress\n");
        store = engine::SettingsStore::OpenInMemory();
    }
    return true;
}

void OpenAudio(const Options& options) {
    // Headless, only a recording is listened to; even the dummy device costs time to open and close.
    if (options.headless && options.audioOut.empty()) {
        return;
    }
    engine::AudioDeviceSettings audio;
    audio.forceDummy = options.headless;
    audio.wavOutPath = options.audioOut;
    engine::AudioDevice::Open(audio);
}

// A window always; a hidden one when only pictures are wanted; none otherwise.
bool OpenGraphicsIfWanted(engine::Runtime& runtime, const Options& options, Graphics& graphics) {
    const bool windowed = !options.headless;
    const bool wantsPictures = !options.screenshot.empty() || options.screenshotEvery > 0 ||
                               !options.captureScreensDir.empty() || !options.exportGif.empty() ||
                               !options.clipFrames.empty() || !options.share.empty();
    if (!windowed && !wantsPictures) {
        return true;
    }
    if (!OpenGraphics(runtime, options, windowed, graphics)) {
        if (windowed) {
            std::fprintf(stderr, "blockhop: no window could be opened; try --headless\n");
            return false;
        }
    }
    return true;
}

bool WriteFinalScreenshot(const Options& options, Graphics& graphics) {
    if (options.screenshot.empty()) {
        return true;
    }
    if (!graphics.system) {
        std::fprintf(stderr, "render: no picture for %s: nothing could be drawn\n",
                     options.screenshot.c_str());
        return false;
    }
    return WriteScreenshot(options.screenshot, options.headless ? graphics.system->Capture()
                                                                : graphics.renderer->ReadBackbuffer());
}

// Loads the scene, lets the bot or the player's taps drive it, runs the frame loop and the exports asked
// for after it; false when one of those fails (a picture, a frame dump, a clip).
bool PlayScene(engine::Runtime& runtime, Graphics& graphics, const Options& options, unsigned long long seed,
               std::shared_ptr<const GameSceneAssets> assets, FrameReport* report, std::ostream& out) {
    RegisterGameScene(runtime, std::move(assets));
    runtime.LoadSceneNow(kGameSceneName);
    // As a phone's game services sign in when the game starts, so every run's score is on the board.
    engine::GameServices::Current().Init();

    // Pictures of the screens need the bot to pass them.
    std::unique_ptr<AutoPlayer> bot;
    if (options.autoplay || !options.captureScreensDir.empty()) {
        AutoPlayer::Settings settings;
        settings.runs = options.runs;
        settings.stopAt = options.stopAt;
        settings.seed = seed;
        if (!options.captureScreensDir.empty() && graphics.system) {
            settings.capture = [&graphics, &options](const std::string& screen) {
                WriteScreenshot(options.captureScreensDir + "/" + screen + ".png",
                                graphics.system->Capture());
            };
        }
        bot = std::make_unique<AutoPlayer>(runtime, settings, out);
    }

    GameLoop loop(options, runtime, graphics, bot.get(), report);
    loop.Run();

    if (bot) {
        bot->Finish();
    }
    const bool screenshot = WriteFinalScreenshot(options, graphics);
    if ((!options.exportGif.empty() || !options.clipFrames.empty()) && !ExportLastClip(runtime, options)) {
        return false;
    }
    const bool shared = options.share.empty() || !bot || RunShare(runtime, options.share, out);
    return loop.DumpsWritten() && screenshot && shared;
}

// The runtime with its systems, the graphics, the scene; everything is torn down before returning.
int RunWorld(const Options& options, unsigned long long seed,
             std::future<std::shared_ptr<const GameSceneAssets>>& assets, FrameReport* report,
             std::ostream& out) {
    engine::Runtime runtime;
    engine::PhysicsWorld physics(runtime);
    engine::AnimatorSystem animation;
    runtime.AddSystem(&animation);
    runtime.SetScreenSize(options.windowWidth, options.windowHeight);

    int exitCode = 0;
    {
        Graphics graphics;
        if (OpenGraphicsIfWanted(runtime, options, graphics)) {
            // After the animators (tweens read their states) and gone before the graphics.
            engine::UiSystem ui(runtime);
            if (graphics.renderer) {
                ui.AttachRenderer(*graphics.renderer);
            }
            if (!PlayScene(runtime, graphics, options, seed, assets.get(), report, out)) {
                exitCode = 1;
            }
        } else {
            exitCode = 1;
        }
        runtime.DestroyAllObjects();
    }
    runtime.RemoveSystem(&animation);
    return exitCode;
}

}  // namespace

int RunGame(const Options& options, std::ostream& out) {
    std::string error;
    if (!PrepareOutputPaths(options, error)) {
        std::fprintf(stderr, "blockhop: %s\n", error.c_str());
        return 2;
    }
    const engine::QuitSignals signals;
    const unsigned long long seed = ChooseSeed(options);
    engine::Random::InitState(seed);
    // Sounds and models are made while the store, the audio device and the window open.
    std::future<std::shared_ptr<const GameSceneAssets>> assets = LoadGameSceneAssetsInBackground(
        options.assetsDir.empty() ? DefaultAssetsFolder() : options.assetsDir);

    std::unique_ptr<engine::FolderLock> lock;
    std::unique_ptr<engine::SettingsStore> store;
    if (!OpenStore(options, lock, store)) {
        return 1;
    }
    // Shared pictures and exported clips go to shared/ beside the progress.
    engine::ShareFolder::SetDataFolder(engine::DataFolder::Resolve(options.dataDir));
    engine::Settings::Use(store.get());
    // The local leaderboard and achievements live in the same file, in tables of their own.
    std::unique_ptr<engine::LocalGameRecords> records = store->Path().empty() || store->IsReadOnly()
                                                            ? nullptr
                                                            : engine::LocalGameRecords::Open(store->Path());
    engine::DesktopGameServices::Default().UseRecords(records.get());
    engine::SdlUrlOpener urlOpener;
    engine::System::SetUrlOpener(&urlOpener);
    engine::DesktopRewardedAds::Default().Reset();
    engine::DesktopRewardedAds::Default().SetAvailable(!options.noAds);
    OpenAudio(options);

    // Large (a histogram), so not on the stack.
    const auto report = options.frameStats ? std::make_unique<FrameReport>() : nullptr;
    int exitCode = RunWorld(options, seed, assets, report.get(), out);
    // An upload still running would hold the exit for as long as its stall limit.
    engine::GiphyUploader::CancelAll();

    // Progress is made durable and closed first: whatever happens after, nothing is lost.
    engine::Settings::Use(nullptr);
    engine::DesktopGameServices::Default().UseRecords(nullptr);
    engine::DesktopRewardedAds::Default().SetAvailable(true);
    records.reset();
    if (!store->SaveBeforeExit(kExitSaveWaitMilliseconds)) {
        exitCode = 1;
    }
    store.reset();
    // Releasing the device would wait for its thread; the process ending releases it at once.
    engine::AudioDevice::Finish();
    if (!options.audioOut.empty() && engine::AudioDevice::RecordingFailed()) {
        exitCode = 1;
    }
    engine::System::SetUrlOpener(nullptr);
    if (report) {
        out << report->Text() << std::flush;
    }
    return engine::QuitSignals::Received() != 0 ? engine::QuitSignals::ExitStatus() : exitCode;
}

#include "app/GameApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <ostream>

#include "app/AutoPlayer.h"
#include "app/ClipExport.h"
#include "app/CommandLine.h"
#include "app/GameGraphics.h"
#include "app/GameLoop.h"
#include "app/OutputPaths.h"
#ifdef __EMSCRIPTEN__
#include "app/PageServices.h"
#endif
#include "app/ReplayInput.h"
#include "app/ReplayOutFile.h"
#include "app/ReplayWatch.h"
#include "app/SessionWatch.h"
#include "app/ShareRun.h"
#include "game/flow/RunSeeds.h"
#include "game/replay/ReplayCode.h"
#include "game/replay/ReplayVerifier.h"
#include "game/runs/Challenge.h"
#include "game/runs/RunKeeper.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneAssets.h"
#include "game/sharing/ScreenshotSharer.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/net/GiphyUploader.h"
#include "platform/online/ServerGameServices.h"
#include "platform/online/ServerUrl.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Window.h"
#include "platform/services/Alerts.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/services/DesktopRewardedAds.h"
#include "platform/services/GameServices.h"
#include "platform/services/LocalGameRecords.h"
#include "platform/services/ShareFolder.h"
#include "platform/store/DataFolder.h"
#include "platform/store/FolderLock.h"
#include "platform/store/ReplayArchive.h"
#include "platform/store/Settings.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/FileSystem.h"
#include "platform/system/ProcessEnd.h"
#include "platform/system/QuitSignals.h"
#include "platform/system/SdlUrlOpener.h"
#include "platform/system/System.h"
#include "platform/system/Threads.h"
#include "platform/tasks/BackgroundJobs.h"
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

// Claims the data folder, then opens its store. False (reported) when the folder cannot be claimed: another
// game holds it, or something stands in place of its lock file.
bool OpenStore(const Options& options, std::unique_ptr<engine::FolderLock>& lock,
               std::unique_ptr<engine::SettingsStore>& store) {
    const std::string folder = engine::DataFolder::Resolve(options.dataDir);
    std::string reason;
    switch (engine::FolderLock::Acquire(folder, lock, reason)) {
        case engine::FolderLock::Result::Held:
            std::fprintf(stderr, "blockhop: %s; quit it first, or give this one another --data-dir\n",
                         reason.c_str());
            return false;
        case engine::FolderLock::Result::Refused:
            std::fprintf(stderr,
                         "blockhop: cannot lock the data folder (%s); move that away, or give another "
                         "--data-dir\n",
                         reason.c_str());
            return false;
        case engine::FolderLock::Result::Acquired:
        case engine::FolderLock::Result::Unavailable:
            break;
    }
    const std::string path = folder + "/" + engine::DataFolder::kStoreFileName;
    store = engine::SettingsStore::Open(path);
    if (!store) {
        std::fprintf(stderr, "store: playing from the start; nothing of this game will be saved\n");
        store = engine::SettingsStore::OpenUnsaved(path);
    }
    return true;
}

// A replay is watched over a copy of the progress in memory: the player's best, coins and character
// show, and nothing of the watched run is saved.
std::unique_ptr<engine::SettingsStore> OpenWatchStore(const Options& options) {
    auto store = engine::SettingsStore::OpenInMemory();
    const std::string path =
        engine::DataFolder::Resolve(options.dataDir) + "/" + engine::DataFolder::kStoreFileName;
    std::string error;
    if (engine::FileSystem::Exists(path)) {
        if (const auto saved = engine::SettingsStore::OpenExisting(path, error)) {
            for (const engine::SettingsStore::Entry& entry : saved->List()) {
                if (entry.isInt) {
                    store->SetInt(entry.key, static_cast<int>(entry.intValue));
                } else {
                    store->SetString(entry.key, entry.stringValue);
                }
            }
        }
    }
    return store;
}

// The first replay that `argument` names (a code, a link or a file), or a message.
std::optional<Replay> LoadWatchedReplay(const std::string& argument) {
    std::vector<std::string> codes;
    std::string error;
    if (!ReadReplayArgument(argument, std::cin, codes, error)) {
        std::fprintf(stderr, "blockhop: %s\n", error.c_str());
        return std::nullopt;
    }
    if (codes.empty()) {
        std::fprintf(stderr, "blockhop: no replay in %s\n", argument.c_str());
        return std::nullopt;
    }
    std::optional<Replay> replay = DecodeReplayCode(codes.front(), error);
    if (!replay) {
        std::fprintf(stderr, "blockhop: cannot watch that replay: %s\n", error.c_str());
    }
    return replay;
}

// A window plays sound; headless, only a recording is listened to.
bool WantsSound(const Options& options) {
    return !options.headless || !options.audioOut.empty();
}

void OpenAudio(const Options& options) {
    // Even the dummy device costs time to open and close.
    if (!WantsSound(options)) {
        return;
    }
    engine::AudioDeviceSettings audio;
    audio.forceDummy = options.headless;
    audio.wavOutPath = options.audioOut;
    engine::AudioDevice::Open(audio);
}

// A window always; a hidden one when only pictures are wanted; none otherwise.
bool WantsGraphics(const Options& options) {
    return !options.headless || !options.screenshot.empty() || options.screenshotEvery > 0 ||
           !options.captureScreensDir.empty() || !options.exportGif.empty() || !options.clipFrames.empty() ||
           !options.share.empty();
}

// A window's player may share any run's clip; headless, only the options that export or share one use it.
bool WantsClips(const Options& options) {
    return !options.headless || !options.exportGif.empty() || !options.clipFrames.empty() ||
           options.share == "gif" || !options.captureScreensDir.empty();
}

// The death picture is seen on the share card alone.
bool WantsStills(const Options& options) {
    return !options.headless || !options.share.empty() || !options.captureScreensDir.empty();
}

bool OpenGraphicsIfWanted(engine::Runtime& runtime, const Options& options, Graphics& graphics) {
    const bool windowed = !options.headless;
    if (!WantsGraphics(options)) {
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

}  // namespace

GameApp::GameApp(const Options& options, std::ostream& out)
    : options_(options),
      out_(out),
      signals_(std::make_unique<engine::QuitSignals>()),
      urlOpener_(std::make_unique<engine::SdlUrlOpener>()) {}

GameApp::~GameApp() = default;

bool GameApp::Start() {
    std::string error;
    if (!PrepareOutputPaths(options_, error)) {
        std::fprintf(stderr, "blockhop: %s\n", error.c_str());
        exitCode_ = 2;
        return false;
    }
    // Before anything else: checking it plays the run again, which needs the process to itself.
    if (!options_.challenge.empty() && !CheckChallenge()) {
#ifdef __EMSCRIPTEN__
        // A page plays on and says why over its start screen.
#else
        std::fprintf(stderr, "blockhop: this challenge cannot be played: %s\n", challengeError_.c_str());
        exitCode_ = 1;
        return false;
#endif
    }
    if (WantsGraphics(options_)) {
        // The GL driver's libraries load while the store opens and the physics world is made; the audio
        // device opens after the window, as SDL may be started by one thread at a time.
        engine::Window::PrepareInBackground();
    } else if (WantsSound(options_)) {
        engine::AudioDevice::PrepareInBackground();
    }
    seed_ = ChooseSeed(options_);
    // The first run plays this seed, each one after it a seed derived from the one before; the
    // cosmetics draw from a stream of their own.
    RunSeeds::SetNextRunSeed(seed_);
    engine::CosmeticRandom::InitState(seed_);
    // A friend's challenge is the first run's course.
    if (challenge_) {
        Challenge::Accept(*challenge_);
    }
    // Sounds and models are made while the store, the window and the audio device open.
    assets_ = std::make_unique<GameSceneAssetsLoad>(LoadGameSceneAssetsInBackground(
        options_.assetsDir.empty() ? DefaultAssetsFolder() : options_.assetsDir));
    if (!options_.replay.empty()) {
        watched_ = LoadWatchedReplay(options_.replay);
        if (!watched_) {
            exitCode_ = 1;
            return false;
        }
        store_ = OpenWatchStore(options_);
    } else if (!OpenStore(options_, lock_, store_)) {
        exitCode_ = 1;
        return false;
    }
    storeOpen_ = true;
    // Shared pictures and exported clips go to shared/ beside the progress.
    engine::ShareFolder::SetDataFolder(engine::DataFolder::Resolve(options_.dataDir));
    engine::Settings::Use(store_.get());
    // The local leaderboard and achievements live in the same file, in tables of their own.
    records_ = store_->Path().empty() || store_->IsReadOnly()
                   ? nullptr
                   : engine::LocalGameRecords::Open(store_->Path());
    engine::DesktopGameServices::Default().UseRecords(records_.get());
    // And the replays of the runs.
    if (records_) {
        std::string reason;
        replays_ = engine::ReplayArchive::Open(store_->Path(), reason);
        if (!replays_) {
            std::fprintf(stderr, "store: the runs' replays will not be kept: %s\n", reason.c_str());
        }
    }
    RunKeeper::UseArchive(replays_.get());
    if (!options_.replayOut.empty() && !ReplayOutFile::Open(options_.replayOut, error)) {
        std::fprintf(stderr, "blockhop: %s\n", error.c_str());
        exitCode_ = 2;
        return false;
    }
    engine::System::SetUrlOpener(urlOpener_.get());
    engine::DesktopRewardedAds::Default().Reset();
    engine::DesktopRewardedAds::Default().SetAvailable(!options_.noAds);
    if (!OpenOnline()) {
        exitCode_ = 1;
        return false;
    }

    // Only when asked for: it is large (a histogram).
    if (options_.frameStats) {
        report_ = std::make_unique<FrameReport>();
    }
    if (!OpenWorld()) {
        exitCode_ = 1;
        return false;
    }
    return true;
}

bool GameApp::CheckChallenge() {
    const ReplayVerdict verdict = VerifyReplayCode(options_.challenge);
    if (!verdict.valid) {
        challengeError_ = verdict.reason;
        return false;
    }
    challenge_ = std::make_unique<ChallengeTarget>(
        ChallengeTarget{verdict.replay.seed, verdict.replay.claimed.score, verdict.endHeight});
    return true;
}

namespace {

engine::ServerGameServices* onlineInUse = nullptr;

void QueueKeptRun(const KeptRun& run) {
    if (onlineInUse != nullptr) {
        onlineInUse->QueueRun(run.code);
    }
}

}  // namespace

// With a server configured (--server, or the stored "online_server"), the game services are the
// server's; the local records stay beneath them for offline play.
bool GameApp::OpenOnline() {
    std::string url =
        options_.server.empty() ? engine::Settings::GetString("online_server") : options_.server;
    engine::ServerGameServices::Options online;
#ifdef __EMSCRIPTEN__
    // The page's own origin by default: a blockhop-server serving the page hosts its services too.
    if (url.empty()) {
        url = PageOrigin();
        online.servicesHere = &PageHostsServices;
    }
    online.skipKnownEmptyReads = true;
    std::string unusable;
    if (std::string base; !engine::CheckServerUrl(url, base, unusable)) {
        std::printf("blockhop: the page plays offline: %s\n", unusable.c_str());
        return true;
    }
#else
    // A replay watched from the command line sends nothing anywhere.
    if (url.empty() || watched_) {
        return true;
    }
    if (store_->Path().empty()) {
        std::fprintf(stderr, "blockhop: playing online needs a data folder that can be written\n");
        return false;
    }
#endif
    online.url = url;
    online.dataDir = engine::DataFolder::Resolve(options_.dataDir);
    online.playerName = engine::Settings::GetString("online_name");
    std::string reason;
    online_ = engine::ServerGameServices::Open(online, engine::DesktopGameServices::Default(), reason);
    if (!online_) {
        std::fprintf(stderr, "blockhop: %s\n", reason.c_str());
#ifdef __EMSCRIPTEN__
        return true;
#else
        return false;
#endif
    }
    // The device's best, when the board lacks it, is sent as the stored replay of the best run.
    online_->SetReplayForScore([](std::int64_t score) -> std::optional<std::string> {
        if (engine::ReplayArchive* archive = RunKeeper::Archive()) {
            if (std::optional<engine::ReplayArchive::Entry> best = archive->Best();
                best && best->score == score) {
                return best->code;
            }
        }
        return std::nullopt;
    });
    // A press on a board's entry watches its run, once the scene's watcher is there.
    online_->SetRunWatcher([this](const std::string& code) {
        if (sessionWatch_) {
            sessionWatch_->WatchOrSayWhy(code);
        }
    });
    onlineInUse = online_.get();
    RunKeeper::RunKept.Add(&QueueKeptRun);
    engine::GameServices::Use(online_.get());
    return true;
}

void GameApp::CloseOnline() {
    if (!online_) {
        return;
    }
    RunKeeper::RunKept.Remove(&QueueKeptRun);
    engine::GameServices::Use(nullptr);
    onlineInUse = nullptr;
    // A sign-in or a send under way gets a moment to end; what is left waits in the outbox.
    online_->WaitUntilIdle(3000);
    online_.reset();
}

// The runtime with its systems, the graphics and the scene, with the bot or the player's taps driving it.
bool GameApp::OpenWorld() {
    runtime_ = std::make_unique<engine::Runtime>();
    physics_ = std::make_unique<engine::PhysicsWorld>(*runtime_);
    animation_ = std::make_unique<engine::AnimatorSystem>();
    runtime_->AddSystem(animation_.get());
    runtime_->SetScreenSize(options_.windowWidth, options_.windowHeight);
    // After the animators (tweens read their states) and gone before the graphics.
    ui_ = std::make_unique<engine::UiSystem>(*runtime_);
    // The scene is made, and a window's screens laid out (their glyphs rasterised into the atlas), while
    // the GL driver loads; the sounds, still being made, join before the first frame.
    std::shared_ptr<GameSceneAssets> assets = assets_->models.get();
    RegisterGameScene(*runtime_, assets);
    runtime_->LoadSceneNow(kGameSceneName);
    if (Quillo::ScreenshotSharer* sharer = Quillo::ScreenshotSharer::Instance()) {
        sharer->recordClips = WantsClips(options_);
        sharer->takeStills = WantsStills(options_);
    }
    const bool window = !options_.headless;
    if (window) {
        ui_->BuildDrawList();
    }
    const glm::ivec2 laidOut(runtime_->ScreenWidth(), runtime_->ScreenHeight());
    graphics_ = std::make_unique<Graphics>();
    if (!OpenGraphicsIfWanted(*runtime_, options_, *graphics_)) {
        return false;
    }
    // SDL_mixer loads now, behind the renderer's start: two library loads at once take turns, and the
    // GL driver's was needed first.
    if (WantsSound(options_)) {
        engine::AudioDevice::PrepareInBackground();
    }
    if (graphics_->renderer) {
        ui_->AttachRenderer(*graphics_->renderer);
        // A player's frames must not build shaders: what the first frame draws is warmed now, the rest
        // between frames (GameLoop: in its waits, or after each of the browser's frames), so the start
        // screen is not held back by passes it does not draw. A headless run draws only the pictures it
        // writes.
        if (window) {
            graphics_->renderer->WarmUpFirstFrame(graphics_->window->Size());
        }
    }
    // A window of another size than asked for (a high-density screen) is laid out again.
    if (window && laidOut != glm::ivec2(runtime_->ScreenWidth(), runtime_->ScreenHeight())) {
        ui_->BuildDrawList();
    }
    sceneAssets_ = assets;
    // Made on workers meanwhile, the sounds are ready; made here, they wait for the first frame.
    if (engine::HasThreads()) {
        JoinSounds();
    }
    // As a phone's game services sign in when the game starts, so every run's score is on the board.
    engine::GameServices::Current().Init();
    if (!challengeError_.empty()) {
        engine::Alerts::Current().ShowOneButtonAlert(
            "Challenge", "This challenge cannot be played: " + challengeError_ + ".", "OK");
    }

    if (watched_) {
        watch_ = std::make_unique<ReplayWatch>(*runtime_, *watched_, options_.headless, out_);
    } else {
        // The game-over screen and the board watch the player's kept runs in the same session.
        sessionWatch_ = std::make_unique<SessionWatch>(*runtime_);
        RunKeeper::UseWatcher(
            [watch = sessionWatch_.get()](const std::string& code) { watch->WatchOrSayWhy(code); });
    }
    if (!watched_ && (options_.autoplay || !options_.captureScreensDir.empty())) {
        // Pictures of the screens need the bot to pass them.
        AutoPlayer::Settings settings;
        settings.runs = options_.runs;
        settings.stopAt = options_.stopAt;
        settings.seed = seed_;
        if (!options_.captureScreensDir.empty() && graphics_->system) {
            settings.capture = [this](const std::string& screen) {
                WriteScreenshot(options_.captureScreensDir + "/" + screen + ".png",
                                graphics_->system->Capture());
            };
        }
        bot_ = std::make_unique<AutoPlayer>(*runtime_, settings, out_);
    }
    loop_ = std::make_unique<GameLoop>(options_, *runtime_, *graphics_, bot_.get(), report_.get());
    return true;
}

// The bot's last steps and the exports asked for after the loop; false when one of those fails (a
// picture, a frame dump, a clip).
bool GameApp::AfterLoop() {
    if (bot_) {
        bot_->Finish();
    }
    const bool screenshot = WriteFinalScreenshot(options_, *graphics_);
    if ((!options_.exportGif.empty() || !options_.clipFrames.empty()) &&
        !ExportLastClip(*runtime_, options_)) {
        return false;
    }
    const bool shared = options_.share.empty() || !bot_ || RunShare(*runtime_, options_.share, out_);
    return loop_->FinishDumps() && screenshot && shared;
}

// The scene ends: the loop and the bot, the UI, then the scene's objects while the graphics still exist
// (they hand their state to the persistent managers and the store as they go).
void GameApp::EndScene() {
    loop_.reset();
    bot_.reset();
    watch_.reset();
    RunKeeper::UseWatcher(nullptr);
    sessionWatch_.reset();
    ui_.reset();
    if (runtime_) {
        runtime_->DestroyAllObjects();
    }
}

// What is left of the world: the graphics, then the systems and the runtime.
void GameApp::CloseWorld() {
    graphics_.reset();
    if (runtime_) {
        runtime_->RemoveSystem(animation_.get());
    }
    animation_.reset();
    physics_.reset();
    runtime_.reset();
}

int GameApp::Finish(GameExit exit) {
    if (!storeOpen_) {
        return exitCode_;
    }
    if (loop_ && !AfterLoop()) {
        exitCode_ = 1;
    }
    EndScene();
    // An upload still running would hold the exit for as long as its stall limit; an export in flight
    // finishes its file.
    engine::GiphyUploader::CancelAll();
    engine::BackgroundJobs::WaitForAll();

    CloseOnline();
    // Progress is made durable and closed first: whatever happens after, nothing is lost.
    engine::Settings::Use(nullptr);
    engine::DesktopGameServices::Default().UseRecords(nullptr);
    engine::DesktopRewardedAds::Default().SetAvailable(true);
    // The records and the store share the file and its lock, and the one wait for it between them.
    const auto saving = std::chrono::steady_clock::now();
    if (records_ && !records_->SaveBeforeExit(kExitSaveWaitMilliseconds)) {
        exitCode_ = 1;
    }
    records_.reset();
    RunKeeper::UseArchive(nullptr);
    replays_.reset();
    if (!ReplayOutFile::Close()) {
        exitCode_ = 1;
    }
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - saving);
    if (!store_->SaveBeforeExit(std::max(0, kExitSaveWaitMilliseconds - static_cast<int>(waited.count())))) {
        exitCode_ = 1;
    }
    store_.reset();
    lock_.reset();
    storeOpen_ = false;
    // Releasing the device would wait for its thread; the process ending releases it at once.
    engine::AudioDevice::Finish();
    if (!options_.audioOut.empty() && engine::AudioDevice::RecordingFailed()) {
        exitCode_ = 1;
    }
    engine::System::SetUrlOpener(nullptr);
    if (report_) {
        out_ << report_->Text() << std::flush;
    }
    const int code = engine::QuitSignals::Received() != 0 ? engine::QuitSignals::ExitStatus() : exitCode_;
    if (exit == GameExit::EndProcess) {
        // Everything that must outlive the process is closed and on disk; the window, the GL driver and
        // its threads, the audio thread and the memory are the system's to take back.
        out_.flush();
        std::fflush(nullptr);
        engine::EndProcess(code);
    }
    CloseWorld();
    return code;
}

void GameApp::JoinSounds() {
    if (soundsJoined_ || !sceneAssets_) {
        return;
    }
    soundsJoined_ = true;
    OpenAudio(options_);
    AddGameSounds(*sceneAssets_, assets_->sounds.get());
    AttachSceneSounds(*sceneAssets_);
}

int RunGame(const Options& options, std::ostream& out, GameExit exit) {
    GameApp app(options, out);
    if (app.Start()) {
        app.JoinSounds();
        app.Loop().Run();
    }
    return app.Finish(exit);
}

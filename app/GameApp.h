#pragma once

#include <future>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "game/replay/Replay.h"

struct Options;

/// What follows once the progress is saved and closed, the recording finished and the output written.
enum class GameExit {
    /// Everything is torn down and the call returns (tests, anyone running the game in-process).
    TearDown,
    /// The process ends there and then: the window, the GL driver and its threads and the audio thread
    /// are left to the system, and the memory is freed once the process is gone (`engine::EndProcess`).
    EndProcess,
};
struct ChallengeTarget;
struct Graphics;
struct GameSceneAssets;
struct GameSceneAssetsLoad;
struct FrameReport;
class AutoPlayer;
class GameLoop;
class ReplayWatch;
class SessionWatch;

namespace engine {
class AnimatorSystem;
class FolderLock;
class LocalGameRecords;
class ReplayArchive;
class PhysicsWorld;
class QuitSignals;
class Runtime;
class SdlUrlOpener;
class ServerGameServices;
class SettingsStore;
class UiSystem;
}  // namespace engine

/// The game for one session: the store, audio, physics, rendering, the scene and its frame loop. The
/// desktop drives the loop to its end (RunGame); the browser build keeps one on the heap and runs one
/// frame of the loop per animation frame.
class GameApp {
public:
    /// Nothing opens yet; `options` and `out` must outlive the app.
    GameApp(const Options& options, std::ostream& out);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    /// Opens the store, the audio device and the graphics and loads the scene. False (reported) when
    /// the game cannot run; Finish() then gives the exit code.
    bool Start();
    /// Opens the audio device and gives the scene its sounds, once; only after Start() returned true.
    /// Start() does it when the sounds were made on workers. Without threads they are made in this call,
    /// which takes a tenth of a second: the browser's start calls it once its first frame is on the page.
    void JoinSounds();
    /// The frame loop; only after Start() returned true.
    GameLoop& Loop() { return *loop_; }
    /// After the loop (or a failed Start): the bot's last steps and the exports asked for, the scene's
    /// end, the last save, then the teardown or the end of the process. Returns the process exit code.
    int Finish(GameExit exit = GameExit::TearDown);

private:
    /// Plays the friend's challenge again; false with `challengeError_` when it does not hold up.
    bool CheckChallenge();
    bool OpenWorld();
    bool AfterLoop();
    void EndScene();
    void CloseWorld();
    bool OpenOnline();
    void CloseOnline();

    const Options& options_;
    std::ostream& out_;
    const std::unique_ptr<engine::QuitSignals> signals_;
    unsigned long long seed_ = 0;
    int exitCode_ = 0;
    std::unique_ptr<ChallengeTarget> challenge_;
    std::string challengeError_;
    bool storeOpen_ = false;
    std::unique_ptr<GameSceneAssetsLoad> assets_;
    std::shared_ptr<GameSceneAssets> sceneAssets_;
    bool soundsJoined_ = false;
    std::unique_ptr<engine::FolderLock> lock_;
    std::unique_ptr<engine::SettingsStore> store_;
    std::unique_ptr<engine::LocalGameRecords> records_;
    std::unique_ptr<engine::ReplayArchive> replays_;
    std::unique_ptr<engine::ServerGameServices> online_;
    const std::unique_ptr<engine::SdlUrlOpener> urlOpener_;
    std::unique_ptr<FrameReport> report_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<engine::PhysicsWorld> physics_;
    std::unique_ptr<engine::AnimatorSystem> animation_;
    std::unique_ptr<Graphics> graphics_;
    std::unique_ptr<engine::UiSystem> ui_;
    std::unique_ptr<AutoPlayer> bot_;
    std::optional<Replay> watched_;
    std::unique_ptr<ReplayWatch> watch_;
    std::unique_ptr<SessionWatch> sessionWatch_;
    std::unique_ptr<GameLoop> loop_;
};

/// Builds the game (store, audio, physics, rendering, scene) and runs it in a window
/// or headless, as the options say. Returns the process exit code.
int RunGame(const Options& options, std::ostream& out, GameExit exit = GameExit::TearDown);

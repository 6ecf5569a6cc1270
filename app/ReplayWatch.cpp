/*
 * Plays one replay through the live game. The constructor subscribes to the game's events and arms
 * the seed, the tap script and the watched mark, which must be in place before a run starts.
 * EndOfFrame then starts the run, and the recorder's event brings its result to OnRunRecorded,
 * which keeps the first one and arms again for a restart.
 */
#include "app/ReplayWatch.h"

#include <ostream>

#include "game/flow/GameManager.h"
#include "game/flow/RunSeeds.h"
#include "game/player/MouseDetector.h"
#include "game/player/RunTaps.h"
#include "game/replay/ReplayVerifier.h"
#include "game/replay/RunRecorder.h"
#include "game/runs/RunKeeper.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/system/System.h"

namespace {
// A skip plays the rest of the run this many times faster: the same ticks, the same end, in a moment.
constexpr float kSkipTimeScale = 40.0f;
constexpr const char* kBadgeName = "ReplayBadge";
}  // namespace

ReplayWatch::ReplayWatch(engine::Runtime& runtime, const Replay& replay, bool headless, std::ostream& out)
    : runtime_(runtime), replay_(replay), headless_(headless), out_(out) {
    GameManager::GameStateChanged.Add(this, &ReplayWatch::OnGameStateChanged);
    RunRecorder::RunRecorded.Add(this, &ReplayWatch::OnRunRecorded);
    MouseDetector::MouseDown.Add(this, &ReplayWatch::OnTap);
    runtime_.AddSystem(this);
    Arm();
}

ReplayWatch::~ReplayWatch() {
    runtime_.RemoveSystem(this);
    GameManager::GameStateChanged.Remove(this, &ReplayWatch::OnGameStateChanged);
    RunRecorder::RunRecorded.Remove(this, &ReplayWatch::OnRunRecorded);
    MouseDetector::MouseDown.Remove(this, &ReplayWatch::OnTap);
    // The script and the time scale live outside this object and would otherwise outlast it.
    RunTaps::StopScript();
    runtime_.SetTimeScale(1.0f);
}

// The next run started is the replay's.
void ReplayWatch::Arm() {
    RunSeeds::SetNextRunSeed(replay_.seed);
    RunTaps::PlayScript(replay_.tapTicks);
    RunKeeper::SetNextRunWatched();
}

void ReplayWatch::EndOfFrame(engine::Runtime&) {
    GameManager* game = GameManager::Instance();
    // The game may not exist or be in Prepare during the first frames, so this is tried each frame
    // until it succeeds once.
    if (!started_ && game != nullptr && game->GetGameState() == GameState::Prepare) {
        started_ = true;
        game->StartGame();
    }
}

void ReplayWatch::OnGameStateChanged(GameState state, GameState) {
    ShowBadge(state == GameState::Playing);
}

void ReplayWatch::OnRunRecorded(const Replay& replay) {
    // Ends a skip with its run; what follows would otherwise also go 40 times faster.
    runtime_.SetTimeScale(1.0f);
    // Only the first showing is kept, so watching again does not change what EndedAsClaimed
    // answers.
    if (!watched_) {
        watched_ = replay.claimed;
        if (headless_) {
            ReplayVerdict verdict;
            verdict.replay = replay_;
            verdict.simulated = replay.claimed;
            // watched_ is set by now, so this compares the played result with the claimed one
            // instead of giving the true that stands for a run not yet ended.
            verdict.valid = EndedAsClaimed();
            if (!verdict.valid) {
                verdict.reason = "claimed result differs (played: score " +
                                 std::to_string(replay.claimed.score) + ", ticks " +
                                 std::to_string(replay.claimed.ticks) + ")";
            }
            out_ << ReplayVerdictJson(verdict) << std::endl;
            engine::System::Quit();
        }
    }
    // The restart button watches it again.
    Arm();
}

void ReplayWatch::OnTap() {
    GameManager* game = GameManager::Instance();
    if (game != nullptr && game->GetGameState() == GameState::Playing) {
        runtime_.SetTimeScale(kSkipTimeScale);
    }
}

void ReplayWatch::ShowBadge(bool shown) {
    if (engine::GameObject* badge = runtime_.Find(kBadgeName)) {
        badge->SetActive(shown);
    }
}

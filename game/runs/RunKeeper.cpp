/*
 * Turns each recorded replay into a KeptRun and routes it by what was fixed when play began. A
 * watched run goes to watched_ alone; the player's own goes through Keep to the last and best
 * slots, the daily record, the archive and then the RunKept listeners. The next run's kind and
 * watched flag wait in static fields until the change to Playing takes them over.
 */
#include "game/runs/RunKeeper.h"

#include "game/flow/GameManager.h"
#include "game/replay/ReplayCode.h"
#include "game/replay/RunRecorder.h"
#include "game/runs/Challenge.h"
#include "game/runs/DailyCourse.h"
#include "platform/store/ReplayArchive.h"
#include "platform/system/DateTime.h"

void RunKeeper::Awake() {
    engine::RegisterPersistent(instance, this);
}

void RunKeeper::OnEnable() {
    GameManager::GameStateChanged.Add(this, &RunKeeper::GameManager_GameStateChanged);
    RunRecorder::RunRecorded.Add(this, &RunKeeper::OnRunRecorded);
}

void RunKeeper::OnDisable() {
    GameManager::GameStateChanged.Remove(this, &RunKeeper::GameManager_GameStateChanged);
    RunRecorder::RunRecorded.Remove(this, &RunKeeper::OnRunRecorded);
}

void RunKeeper::OnRunRecorded(const Replay& replay) {
    // currentKind_ was fixed as the run started, so a kind already queued for the next run does
    // not affect this one.
    const KeptRun run{EncodeReplayCode(replay), replay.claimed.score, replay.seed, currentKind_};
    if (currentWatched_) {
        watched_ = run;
        return;
    }
    Keep(run);
}

void RunKeeper::GameManager_GameStateChanged(GameState newState, GameState) {
    if (newState == GameState::Playing) {
        // Taken over and then cleared, so one SetNextRunWatched call covers one run.
        currentWatched_ = nextWatched_;
        nextWatched_ = false;
        watched_.reset();
        if (currentWatched_) {
            // The kind set for the next run waits for the player's own.
            currentKind_ = RunKind::Free;
            Challenge::RunWatched();
            return;
        }
        currentKind_ = nextKind_;
        nextKind_ = RunKind::Free;
        Challenge::RunStarted();
    }
}

void RunKeeper::Keep(const KeptRun& run) {
    last_ = run;
    // Strictly greater: on a tie the earlier run stays the best.
    if (!best_ || run.score > best_->score) {
        best_ = run;
    }
    if (run.kind == RunKind::Daily) {
        DailyCourse::RecordScore(run.score);
    }
    // Without an archive the run is held only in last_ and best_, which end with this launch.
    if (engine::ReplayArchive* archive = archive_) {
        const engine::DateTime now = engine::DateTime::UtcNow();
        archive->Add(engine::ReplayArchive::Entry{
            0, run.code, run.score, run.seed, (now.Ticks() - engine::DateTime::kUnixEpochTicks) / 10'000'000,
            RunKindName(run.kind)});
    }
    RunKept.Raise(run);
}

std::string RunKeeper::CodeOf(Pick pick) const {
    if (engine::ReplayArchive* archive = archive_) {
        const auto entry = pick == Pick::Last ? archive->Last() : archive->Best();
        if (entry) {
            return entry->code;
        }
    }
    // Reached with no archive or with one that has no such entry. An empty result tells CanWatch
    // and Watch there is nothing to play.
    const std::optional<KeptRun>& run = pick == Pick::Last ? last_ : best_;
    return run ? run->code : std::string();
}

bool RunKeeper::CanWatch(Pick pick) const {
    return watcher_.Get() && !CodeOf(pick).empty();
}

void RunKeeper::Watch(Pick pick) {
    const std::string code = CodeOf(pick);
    // The same two conditions as CanWatch, tested on a code fetched once, so a call made without
    // asking first does nothing.
    if (watcher_.Get() && !code.empty()) {
        watcher_.Get()(code);
    }
}

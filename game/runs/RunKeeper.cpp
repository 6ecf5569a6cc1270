#include "game/runs/RunKeeper.h"

#include "game/flow/GameManager.h"
#include "game/runs/DailyCourse.h"
#include "platform/store/ReplayArchive.h"
#include "platform/system/DateTime.h"

void RunKeeper::Awake() {
    engine::RegisterPersistent(instance, this);
}

void RunKeeper::OnEnable() {
    GameManager::GameStateChanged.Add(this, &RunKeeper::GameManager_GameStateChanged);
}

void RunKeeper::OnDisable() {
    GameManager::GameStateChanged.Remove(this, &RunKeeper::GameManager_GameStateChanged);
}

void RunKeeper::GameManager_GameStateChanged(GameState newState, GameState) {
    if (newState == GameState::Playing) {
        currentKind_ = nextKind_;
        nextKind_ = RunKind::Free;
    }
}

void RunKeeper::Keep(const KeptRun& run) {
    last_ = run;
    if (run.kind == RunKind::Daily) {
        DailyCourse::RecordScore(run.score);
    }
    if (engine::ReplayArchive* archive = archive_) {
        const engine::DateTime now = engine::DateTime::UtcNow();
        archive->Add(engine::ReplayArchive::Entry{
            0, run.code, run.score, run.seed, (now.Ticks() - engine::DateTime::kUnixEpochTicks) / 10'000'000,
            RunKindName(run.kind)});
    }
    RunKept.Raise(run);
}

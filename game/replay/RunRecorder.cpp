/*
 * Builds one Replay per run from three events. The change to Playing clears it and stamps the
 * version, seed and character; taps and coins then accumulate in it; GameOver fills in the claimed
 * result and raises it to listeners. The recording_ flag gates all three handlers, so taps and
 * coins outside a run leave the last replay untouched.
 */
#include "game/replay/RunRecorder.h"

#include "game/flow/GameManager.h"
#include "game/flow/RunSeeds.h"
#include "game/player/RunTaps.h"
#include "game/progress/ScoreManager.h"
#include "game/replay/RunStateHash.h"
#include "game/replay/SimVersion.h"
#include "platform/core/GameObject.h"

void RunRecorder::OnEnable() {
    GameManager::GameStateChanged.Add(this, &RunRecorder::OnGameStateChanged);
    GameManager::PlayerHitCoin.Add(this, &RunRecorder::OnCoin);
    RunTaps::Taken.Add(this, &RunRecorder::OnTapTaken);
}

void RunRecorder::OnDisable() {
    GameManager::GameStateChanged.Remove(this, &RunRecorder::OnGameStateChanged);
    GameManager::PlayerHitCoin.Remove(this, &RunRecorder::OnCoin);
    RunTaps::Taken.Remove(this, &RunRecorder::OnTapTaken);
}

void RunRecorder::OnGameStateChanged(GameState state, GameState) {
    // A further change to Playing while a recording is open is ignored, so the seed and the taps
    // gathered so far survive until GameOver closes it.
    if (state == GameState::Playing && !recording_) {
        recording_ = true;
        replay_ = Replay{};
        replay_.simVersion = kSimVersion;
        replay_.seed = RunSeeds::CurrentRunSeed();
        replay_.character = characterOf ? characterOf() : 0;
        return;
    }
    if (state != GameState::GameOver || !recording_) {
        return;
    }
    recording_ = false;
    const GameManager* game = GameManager::Instance();
    const Quillo::ScoreManager* score = Quillo::ScoreManager::Instance();
    replay_.claimed.score = score != nullptr ? score->Score() : 0;
    replay_.claimed.ticks = game != nullptr ? game->RunTicks() : 0;
    // Hashed last, because it takes in the score and ticks set just above and the coins OnCoin
    // counted during the run.
    replay_.claimed.hash = RunStateHash(GetGameObject().GetRuntime(), replay_.claimed.score,
                                        replay_.claimed.coins, replay_.claimed.ticks);
    RunRecorded.Raise(replay_);
}

void RunRecorder::OnTapTaken(std::uint32_t tick) {
    if (recording_) {
        replay_.tapTicks.push_back(tick);
    }
}

void RunRecorder::OnCoin() {
    if (recording_) {
        ++replay_.claimed.coins;
    }
}

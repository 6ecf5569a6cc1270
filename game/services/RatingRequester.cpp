/*
 * Keeps two persistent records in the settings: the time of the first launch, written once, and a
 * count that grows on every change to the Playing state.
 */
#include "game/services/RatingRequester.h"

#include "game/flow/GameManager.h"
#include "game/progress/Saturating.h"
#include "game/progress/Utilities.h"
#include "platform/store/Settings.h"

namespace Quillo {

void RatingRequester::OnEnable() {
    GameManager::GameStateChanged.Add(this, &RatingRequester::GameManager_GameStateChanged);
}

void RatingRequester::OnDisable() {
    GameManager::GameStateChanged.Remove(this, &RatingRequester::GameManager_GameStateChanged);
}

void RatingRequester::Start() {
    const engine::DateTime epoch =
        engine::DateTime::FromCivil(1970, 1, 1, 0, 0, 0, engine::DateTimeKind::Local);
    // The epoch doubles as the "nothing stored" mark: getting it back means no install time exists
    // yet, so the current time is written. Later launches read that time and leave it alone.
    const engine::DateTime installed = Utilities::GetTime(INSTALL_TIMESTAMP_KEY, epoch);
    if (installed.Ticks() == epoch.Ticks()) {
        Utilities::StoreTime(INSTALL_TIMESTAMP_KEY, engine::DateTime::Now());
    }
}

void RatingRequester::GameManager_GameStateChanged(GameState newState, GameState) {
    if (newState == GameState::Playing) {
        engine::Settings::SetInt(GAMES_PLAYED_KEY,
                                 SaturatingAdd(engine::Settings::GetInt(GAMES_PLAYED_KEY, 0), 1));
    }
}

}  // namespace Quillo

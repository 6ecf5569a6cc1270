/*
 * Each addition or removal is clamped, written to settings and only then announced, so listeners
 * run with the new balance already set. Reset reloads the stored balance rather than clearing it,
 * and raises no event.
 */
#include "game/progress/CoinManager.h"

#include "game/progress/Saturating.h"
#include "platform/store/Settings.h"

namespace Quillo {

void CoinManager::Awake() {
    engine::RegisterPersistent(instance, this);
}

void CoinManager::Start() {
    Reset();
}

void CoinManager::Reset() {
    coins_ = engine::Settings::GetInt(PPK_COINS, initialCoins);
}

void CoinManager::AddCoins(int amount) {
    coins_ = SaturatingAdd(coins_, amount);
    engine::Settings::SetInt(PPK_COINS, coins_);
    CoinsUpdated.Raise(coins_);
}

void CoinManager::RemoveCoins(int amount) {
    coins_ = SaturatingSubtract(coins_, amount);
    engine::Settings::SetInt(PPK_COINS, coins_);
    CoinsUpdated.Raise(coins_);
}

}  // namespace Quillo

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/SingleInstance.h"

namespace Quillo {

/// The coin balance, written through to "QUILLO_COINS" after every change.
class CoinManager : public engine::ComponentOf<CoinManager> {
public:
    static constexpr const char* PPK_COINS = "QUILLO_COINS";

    /// Balance when nothing is stored yet.
    int initialCoins = 0;

    static CoinManager* Instance() { return instance.Get(); }
    static inline engine::Event<int> CoinsUpdated{true};

    int Coins() const { return coins_; }

    void Reset();
    void AddCoins(int amount);
    void RemoveCoins(int amount);

    void Awake() override;
    void Start() override;

private:
    static inline engine::InstanceSlot<CoinManager> instance;
    int coins_ = 0;
};

}  // namespace Quillo

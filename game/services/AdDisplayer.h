#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/SingleInstance.h"

namespace Quillo {

/// The game's one contact with the rewarded ads: whether one can be shown, showing one, and turning
/// its completion into a game event.
class AdDisplayer : public engine::ComponentOf<AdDisplayer> {
public:
    // Rewarded Ad Display Config.
    /// Check to allow watching ad to earn coins.
    bool watchAdToEarnCoins = true;
    /// How many coins the user earns after watching a rewarded ad.
    int rewardedCoins = 50;

    static AdDisplayer* Instance() { return instance.Get(); }
    /// An ad asked for by ShowRewardedAdToEarnCoins was watched to its end.
    static inline engine::Event<> CompleteRewardedAdToEarnCoins;
    /// An ad asked for by ShowRewardedAdToRecoverLostGame was watched to its end.
    static inline engine::Event<> CompleteRewardedAdToRecoverLostGame;

    /// An ad is loaded and ready (default network and placement).
    bool CanShowRewardedAd() const;
    /// Shows an ad if one is ready; its completion raises CompleteRewardedAdToEarnCoins.
    void ShowRewardedAdToEarnCoins();
    /// Shows an ad if one is ready; its completion raises CompleteRewardedAdToRecoverLostGame.
    void ShowRewardedAdToRecoverLostGame();

    void Awake() override { engine::RegisterPersistent(instance, this); }

private:
    void OnCompleteRewardedAdToEarnCoins(std::string network, std::string placement);
    void OnCompleteRewardedAdToRecoverLostGame(std::string network, std::string placement);

    static inline engine::InstanceSlot<AdDisplayer> instance;
};

}  // namespace Quillo

/*
 * Runs a rewarded ad for one of two purposes, earning coins or recovering a lost game. The
 * platform reports both through the same completion event, so the purpose is carried by which
 * handler the show method subscribes. That handler unsubscribes itself and raises the matching
 * game event.
 */
#include "game/services/AdDisplayer.h"

#include "platform/services/RewardedAds.h"

namespace Quillo {

bool AdDisplayer::CanShowRewardedAd() const {
    return engine::RewardedAds::Current().IsRewardedAdReady();
}

void AdDisplayer::ShowRewardedAdToEarnCoins() {
    if (!CanShowRewardedAd()) {
        return;
    }
    // Subscribed only past the readiness check, so a refused request leaves no handler behind to
    // claim a later ad's completion.
    engine::RewardedAds::RewardedAdCompleted.Add(this, &AdDisplayer::OnCompleteRewardedAdToEarnCoins);
    engine::RewardedAds::Current().ShowRewardedAd();
}

void AdDisplayer::ShowRewardedAdToRecoverLostGame() {
    if (!CanShowRewardedAd()) {
        return;
    }
    engine::RewardedAds::RewardedAdCompleted.Add(this, &AdDisplayer::OnCompleteRewardedAdToRecoverLostGame);
    engine::RewardedAds::Current().ShowRewardedAd();
}

void AdDisplayer::OnCompleteRewardedAdToEarnCoins(std::string, std::string) {
    engine::RewardedAds::RewardedAdCompleted.Remove(this, &AdDisplayer::OnCompleteRewardedAdToEarnCoins);
    if (CompleteRewardedAdToEarnCoins.Count() > 0) {
        CompleteRewardedAdToEarnCoins.Raise();
    }
}

void AdDisplayer::OnCompleteRewardedAdToRecoverLostGame(std::string, std::string) {
    engine::RewardedAds::RewardedAdCompleted.Remove(this,
                                                    &AdDisplayer::OnCompleteRewardedAdToRecoverLostGame);
    if (CompleteRewardedAdToRecoverLostGame.Count() > 0) {
        CompleteRewardedAdToRecoverLostGame.Raise();
    }
}

}  // namespace Quillo

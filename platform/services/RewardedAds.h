#pragma once

#include <string>

#include "platform/core/Event.h"

namespace engine {

/// Rewarded video advertisements on the default network and placement.
class RewardedAds {
public:
    virtual ~RewardedAds() = default;

    /// A rewarded ad is loaded and ready (default network and placement).
    virtual bool IsRewardedAdReady() const = 0;
    /// Shows the ready ad; does nothing when none is ready.
    virtual void ShowRewardedAd() = 0;

    /// Raised on the main thread after the user watched an ad to its end: (network, placement). Never
    /// raised from inside ShowRewardedAd.
    static inline Event<std::string, std::string> RewardedAdCompleted;

    /// The ads in use (the desktop sample ads unless `Use` set others).
    static RewardedAds& Current();
    /// Replaces the ads; null goes back to the desktop ones. Not owned.
    static void Use(RewardedAds* ads);
};

}  // namespace engine

#include "platform/services/DesktopRewardedAds.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"

namespace engine {

DesktopRewardedAds& DesktopRewardedAds::Default() {
    static DesktopRewardedAds ads;
    static const bool registered = [] {
        StaticState::Register([] { ads.Reset(); });
        return true;
    }();
    (void)registered;
    return ads;
}

double DesktopRewardedAds::Now() {
    return Runtime::HasCurrent() ? Runtime::Current().GameTime() : 0.0;
}

bool DesktopRewardedAds::IsRewardedAdReady() const {
    return available_ && !showing_ && Now() - loadStartedAt_ >= kLoadSeconds;
}

void DesktopRewardedAds::ShowRewardedAd() {
    if (!IsRewardedAdReady()) {
        return;
    }
    showing_ = true;
    shownAt_ = Now();
}

double DesktopRewardedAds::SecondsLeft() const {
    return showing_ ? std::max(0.0, kCountdownSeconds - (Now() - shownAt_)) : 0.0;
}

bool DesktopRewardedAds::Close() {
    if (!showing_ || SecondsLeft() > 0.0) {
        return false;
    }
    showing_ = false;
    loadStartedAt_ = Now();
    RewardedAdCompleted.Raise(kNetwork, kPlacement);
    return true;
}

void DesktopRewardedAds::Reset() {
    available_ = true;
    showing_ = false;
    loadStartedAt_ = 0.0;
    shownAt_ = 0.0;
}

}  // namespace engine

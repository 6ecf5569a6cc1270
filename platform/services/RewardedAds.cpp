/*
 * Keeps the replacement ads in one process-wide pointer; while it is null, Current returns the
 * desktop ads.
 */
#include "platform/services/RewardedAds.h"

#include "platform/services/DesktopRewardedAds.h"

namespace engine {
namespace {
RewardedAds* active = nullptr;
}  // namespace

RewardedAds& RewardedAds::Current() {
    return active != nullptr ? *active : DesktopRewardedAds::Default();
}

void RewardedAds::Use(RewardedAds* ads) {
    active = ads;
}

}  // namespace engine

/*
 * Routes RewardedAds::Current and Use through one file-local Seam, whose fallback is the desktop
 * ads' default instance, fetched through a lambda.
 */
#include "platform/services/RewardedAds.h"

#include "platform/core/Seam.h"
#include "platform/services/DesktopRewardedAds.h"

namespace engine {
namespace {
Seam<RewardedAds> seam{[]() -> RewardedAds& { return DesktopRewardedAds::Default(); }};
}  // namespace

RewardedAds& RewardedAds::Current() {
    return seam.Current();
}

void RewardedAds::Use(RewardedAds* ads) {
    seam.Use(ads);
}

}  // namespace engine

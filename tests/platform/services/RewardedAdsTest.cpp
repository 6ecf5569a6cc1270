/*
 * Follows the sample rewarded ad through its life: a second of loading, a five-second countdown,
 * the close that reports completion, and the loading of the next ad. Time passes only as the
 * fixture's driver runs frames, so the sums of seconds and frames in the tests are exact steps in
 * that life. Completions arrive through a static event and are gathered in a list that the fixture
 * empties before each test.
 */
#include <string>
#include <utility>
#include <vector>

#include "platform/services/DesktopRewardedAds.h"
#include "tests/platform/services/ServicesTestSupport.h"

namespace engine {
namespace {

// Kept outside the fixture because the handler is a free function with no fixture to write to.
std::vector<std::pair<std::string, std::string>> completions;

void OnCompleted(std::string network, std::string placement) {
    completions.emplace_back(std::move(network), std::move(placement));
}

class RewardedAdsTest : public ServicesTest {
protected:
    RewardedAdsTest() {
        completions.clear();
        RewardedAds::RewardedAdCompleted.Add(&OnCompleted);
    }
    DesktopRewardedAds& ads = DesktopRewardedAds::Default();
};

TEST_F(RewardedAdsTest, TheSampleAdLoadsForASecondOfGameTime) {
    EXPECT_EQ(&RewardedAds::Current(), &ads);
    EXPECT_FALSE(ads.IsRewardedAdReady());
    driver.RunSeconds(0.9);
    EXPECT_FALSE(ads.IsRewardedAdReady());
    // Asking for an ad that is still loading is ignored, not queued: nothing shows now.
    ads.ShowRewardedAd();
    EXPECT_FALSE(ads.IsShowing());
    driver.RunSeconds(0.1);
    EXPECT_TRUE(ads.IsRewardedAdReady());
}

TEST_F(RewardedAdsTest, AShownAdClosesOnlyAfterItsCountdownAndCompletesOnce) {
    driver.RunSeconds(1.0);
    ads.ShowRewardedAd();
    EXPECT_TRUE(ads.IsShowing());
    EXPECT_FALSE(ads.IsRewardedAdReady());
    // Showing the ad earns nothing yet; the completion comes with the close.
    EXPECT_TRUE(completions.empty());
    driver.RunFrame();
    EXPECT_TRUE(Shown("SampleAd"));
    EXPECT_EQ(TextOf("AdBadgeText"), "Sample ad");
    EXPECT_EQ(TextOf("AdCountdownSeconds"), "5");
    EXPECT_FALSE(Shown("AdCloseButton"));

    // Presses during the countdown, where the close button will be, do nothing.
    driver.RunSeconds(0.5 - 1.0 / 60.0);
    // Half a second has gone by here, so each look falls midway between two changes of the number.
    // Press takes two frames, hence the 2/60 left out to make each pass one second: after the
    // first, 3.5 seconds are left and the label, rounded up, says 4.
    for (int second = 1; second <= 4; ++second) {
        driver.RunSeconds(1.0 - 2.0 / 60.0);
        Press("AdCountdown");
        EXPECT_TRUE(ads.IsShowing());
        EXPECT_EQ(TextOf("AdCountdownSeconds"), std::to_string(5 - second));
    }
    // 0.5 + 4 + 0.4 = 4.9 seconds of the five are over.
    driver.RunSeconds(0.4);
    EXPECT_NEAR(ads.SecondsLeft(), 0.1, 1e-3);
    EXPECT_FALSE(ads.Close());
    EXPECT_FALSE(Shown("AdCloseButton"));
    EXPECT_TRUE(completions.empty());

    driver.RunSeconds(0.1);
    // Compared exactly: the countdown must stop at zero with no remainder or negative value.
    EXPECT_EQ(ads.SecondsLeft(), 0.0);
    EXPECT_TRUE(Shown("AdCloseButton"));
    EXPECT_FALSE(Shown("AdCountdown"));
    Press("AdCloseButton");
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_FALSE(Shown("SampleAd"));
    // Again where the button was: the ad is gone and completes no second time.
    PressAt(runtime, driver, runtime.Find("AdCloseButton")->GetComponent<UiRect>()->ScreenCenter());
    const std::vector<std::pair<std::string, std::string>> expected = {{"Sample", "DefaultRewardedVideo"}};
    EXPECT_EQ(completions, expected);

    EXPECT_FALSE(ads.IsRewardedAdReady());
    // The next ad has been loading since the close, and the frames run by PressAt count towards
    // its second.
    driver.RunSeconds(1.0 - 1.0 / 60.0);
    EXPECT_TRUE(ads.IsRewardedAdReady());
}

TEST_F(RewardedAdsTest, WithAdsUnavailableNoneIsEverReady) {
    ads.SetAvailable(false);
    // Far longer than the one second an available ad needs to load.
    driver.RunSeconds(10.0);
    EXPECT_FALSE(ads.IsRewardedAdReady());
    ads.ShowRewardedAd();
    EXPECT_FALSE(ads.IsShowing());
    driver.RunSeconds(6.0);
    EXPECT_FALSE(Shown("SampleAd"));
    EXPECT_FALSE(ads.Close());
    EXPECT_TRUE(completions.empty());
}

}  // namespace
}  // namespace engine

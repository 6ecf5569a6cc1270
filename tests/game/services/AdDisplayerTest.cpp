/*
 * Checks how AdDisplayer turns the platform's single notice of a completed ad into one of two game
 * events, one for earning coins and one for recovering a lost game. Showing an ad subscribes to
 * the notice, and the first notice raises the matching event and unsubscribes. The tests watch
 * both ends: the listener counts the game events, and the platform event's subscriber count shows
 * whether a subscription was left behind. Scripted ads stand in for the network except in the
 * countdown test, which uses the desktop's sample ads.
 */
#include "game/services/AdDisplayer.h"
#include "platform/core/GameObject.h"
#include "platform/services/DesktopRewardedAds.h"
#include "tests/support/GameFixture.h"
#include "tests/support/RecordingServices.h"

namespace {

using Quillo::AdDisplayer;

struct Listener {
    int coins = 0;
    int recoveries = 0;
    void OnCoins() { ++coins; }
    void OnRecover() { ++recoveries; }
};

class AdDisplayerTest : public GameFixture {
protected:
    AdDisplayerTest() { engine::RewardedAds::Use(&ads); }
    // Removes both listeners whether or not the test called Listen. The events are static and
    // would otherwise keep a pointer to a destroyed listener.
    ~AdDisplayerTest() override {
        AdDisplayer::CompleteRewardedAdToEarnCoins.Remove(&listener, &Listener::OnCoins);
        AdDisplayer::CompleteRewardedAdToRecoverLostGame.Remove(&listener, &Listener::OnRecover);
    }
    // Uses the instance that exists and creates one if the scene brought none, so the tests do not
    // depend on the scene's content.
    AdDisplayer& Ads() {
        if (AdDisplayer::Instance() == nullptr) {
            runtime->CreateObject("AdDisplayer")->AddComponent<AdDisplayer>();
        }
        return *AdDisplayer::Instance();
    }
    void Listen() {
        AdDisplayer::CompleteRewardedAdToEarnCoins.Add(&listener, &Listener::OnCoins);
        AdDisplayer::CompleteRewardedAdToRecoverLostGame.Add(&listener, &Listener::OnRecover);
    }
    ScriptedRewardedAds ads;
    Listener listener;
};

TEST_F(AdDisplayerTest, OnlyAReadyAdIsShownAndEachShownAdRaisesItsOwnEventOnce) {
    LoadScene();
    Listen();
    // A baseline, because other code may be subscribed as well. The later checks compare with it
    // and not with zero.
    const std::size_t idle = engine::RewardedAds::RewardedAdCompleted.Count();

    ads.ready = false;
    EXPECT_FALSE(Ads().CanShowRewardedAd());
    Ads().ShowRewardedAdToEarnCoins();
    EXPECT_EQ(ads.shows, 0);
    EXPECT_EQ(engine::RewardedAds::RewardedAdCompleted.Count(), idle);
    // No ad was shown, so this notice belongs to nobody and must not pay out coins.
    ScriptedRewardedAds::Watch();
    EXPECT_EQ(listener.coins, 0);
    EXPECT_EQ(AdDisplayer::CompleteRewardedAdToEarnCoins.Count(), 1u);  // the caller's listener stays

    ads.ready = true;
    EXPECT_TRUE(Ads().CanShowRewardedAd());
    Ads().ShowRewardedAdToEarnCoins();
    EXPECT_EQ(ads.shows, 1);
    ScriptedRewardedAds::Watch();
    ScriptedRewardedAds::Watch();  // a notice of some other ad: nobody asked for it
    EXPECT_EQ(listener.coins, 1);
    EXPECT_EQ(listener.recoveries, 0);
    EXPECT_EQ(engine::RewardedAds::RewardedAdCompleted.Count(), idle);

    // Follows a coin ad on the same instance. The coins staying at 1 shows that the earlier
    // request left nothing behind that would raise both events.
    Ads().ShowRewardedAdToRecoverLostGame();
    ScriptedRewardedAds::Watch();
    EXPECT_EQ(listener.coins, 1);
    EXPECT_EQ(listener.recoveries, 1);
}

TEST_F(AdDisplayerTest, WithoutAListenerACompletedAdRaisesNothingAndStillUnsubscribes) {
    LoadScene();
    const std::size_t idle = engine::RewardedAds::RewardedAdCompleted.Count();
    Ads().ShowRewardedAdToEarnCoins();
    EXPECT_EQ(engine::RewardedAds::RewardedAdCompleted.Count(), idle + 1);
    ScriptedRewardedAds::Watch();
    EXPECT_EQ(engine::RewardedAds::RewardedAdCompleted.Count(), idle);
    // Listening from now on must not deliver the earlier completion: it was used up when the ad
    // unsubscribed, and a new notice changes nothing.
    Listen();
    ScriptedRewardedAds::Watch();
    EXPECT_EQ(listener.coins, 0);
}

TEST_F(AdDisplayerTest, TheSampleAdNetworkCompletesAfterItsCountdown) {
    // Takes the scripted ads away, which leaves the desktop's sample ads in charge. That object is
    // shared, so it is reset before use.
    engine::RewardedAds::Use(nullptr);
    engine::DesktopRewardedAds& sample = engine::DesktopRewardedAds::Default();
    sample.Reset();
    LoadScene();
    Listen();
    EXPECT_TRUE(RunUntil([&] { return Ads().CanShowRewardedAd(); }, 120));
    Ads().ShowRewardedAdToEarnCoins();
    ASSERT_TRUE(sample.IsShowing());
    EXPECT_FALSE(sample.Close());  // not before its countdown
    // The result is not checked here; if the countdown had not run out in 600 frames, the Close
    // below would fail. Reaching zero earns nothing until the ad is closed.
    RunUntil([&] { return sample.SecondsLeft() <= 0.0; }, 600);
    EXPECT_EQ(listener.coins, 0);
    EXPECT_TRUE(sample.Close());
    RunFrames(2);
    EXPECT_EQ(listener.coins, 1);
}

TEST_F(AdDisplayerTest, ACopyInAReloadedSceneRemovesItselfAndTheFirstKeepsItsSettings) {
    LoadScene();
    AdDisplayer& first = Ads();
    // A changed setting tells this instance from a fresh one: if the reload had replaced it, the
    // 75 would be gone.
    first.rewardedCoins = 75;
    engine::GameObject* copy = runtime->CreateObject("AdDisplayer copy");
    copy->AddComponent<AdDisplayer>();
    engine::Ref<engine::GameObject> copyRef(copy);
    EXPECT_FALSE(copyRef);
    EXPECT_EQ(AdDisplayer::Instance(), &first);
    runtime->LoadScene(kGameSceneName);
    RunFrames(2);
    EXPECT_EQ(AdDisplayer::Instance(), &first);
    EXPECT_EQ(AdDisplayer::Instance()->rewardedCoins, 75);
    EXPECT_TRUE(AdDisplayer::Instance()->watchAdToEarnCoins);
}

}  // namespace

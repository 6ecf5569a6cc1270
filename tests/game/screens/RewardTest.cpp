/*
 * These tests drive the reward popup through the loaded screens, from the daily button, from a
 * sample ad and by calling it directly. Each test calls Load() first, which subscribes a ledger to
 * the static coin event, so a grant can be checked for its size, its moment and its being paid
 * once. A grant takes several seconds of game time, so the tests start it, run frames until
 * isRewarding drops, and only then read the balance. Closing the popup comes last, because it
 * refuses to close while it animates.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/frontend/SceneLayout.h"
#include "game/progress/CoinManager.h"
#include "game/progress/DailyRewardController.h"
#include "game/progress/Utilities.h"
#include "game/screens/RewardUIController.h"
#include "game/screens/UIManager.h"
#include "game/services/AdDisplayer.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/services/DesktopRewardedAds.h"
#include "platform/store/Settings.h"
#include "platform/system/DateTime.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"
#include "tests/support/ScreensFixture.h"

namespace {

using engine::GameObject;
using Quillo::CoinManager;
using Quillo::DailyRewardController;

/// Every change of the balance, with the popup's amount and the game time when it came.
struct Ledger {
    struct Entry {
        int coins;
        std::string shown;
        double at;
    };
    std::vector<Entry> entries;
    engine::Ref<engine::UiLabel> amount;
    // Runs inside the coin event, so the label is read at the very moment of the credit. Without a
    // label the entry holds an empty text.
    void OnCoins(int coins) {
        entries.push_back({coins, amount ? amount->Text() : "", engine::Time::GameTime()});
    }
};

class RewardTest : public ScreensFixture {
protected:
    // The event is static and outlives the fixture, while the ledger is a member. The destructor
    // body runs before members are destroyed, so the handler is gone before the object it points
    // to.
    ~RewardTest() override { CoinManager::CoinsUpdated.Remove(&ledger, &Ledger::OnCoins); }

    // The label exists only once the screens are loaded, so it is fetched after that. Subscribing
    // last also keeps balance changes made during loading out of the ledger.
    void Load() {
        LoadScreens();
        ledger.amount = Popup().rewardText;
        CoinManager::CoinsUpdated.Add(&ledger, &Ledger::OnCoins);
    }
    DailyRewardController& Daily() { return *DailyRewardController::Instance(); }
    // The object that takes a press belongs to the reward popup (its dim or a blocker of it).
    bool InPopup(const GameObject* hit) {
        // Climbs from the object that was hit towards the root, so a hit on any descendant of the
        // popup counts. A null hit skips the loop and gives false.
        for (const engine::Transform* at = hit != nullptr ? &hit->GetTransform() : nullptr; at != nullptr;
             at = at->Parent()) {
            if (&at->GetGameObject() == Screens().rewardUI.Get()) {
                return true;
            }
        }
        return false;
    }
    int Coins() { return CoinManager::Instance()->Coins(); }
    // Starts a run and never taps, so the run ends by itself within 3000 frames. A failed ASSERT
    // here leaves only this helper, not the test that called it.
    void ToGameOverScreen() {
        Press(Screens().playBtn);
        ASSERT_TRUE(
            RunUntil([] { return GameManager::Instance()->GetGameState() == GameState::GameOver; }, 3000));
        // The restart button is expected only a while after the state changes, hence the wait
        // before looking for it.
        driver->RunSeconds(1.1);
        ASSERT_TRUE(Shown(Screens().restartBtn));
    }
    const std::string& Caption() { return Screens().dailyRewardBtnText->Text(); }
    int DailyTriggers(const char* trigger) {
        return Screens().dailyRewardBtn->GetComponent<engine::Animator>()->TriggerCount(trigger);
    }

    Ledger ledger;
};

TEST_F(RewardTest, TheButtonCountsDownInHoursMinutesAndSecondsAndSaysWhenTheRewardIsDue) {
    Load();
    const struct {
        // Fractions are dropped, not rounded: 3723.9 seconds is 1 hour, 2 minutes and 3 seconds,
        // and 59.999 still reads 59. Zero and negative values both count as due.
        double secondsLeft;
        const char* caption;
        const char* trigger;
    } cases[] = {
        {3600 + 120 + 3.9, "REWARD IN 01:02:03", "deactivate"},
        {25 * 3600.0, "REWARD IN 01:00:00", "deactivate"},  // whole days are not shown
        {59.999, "REWARD IN 00:00:59", "deactivate"},
        {0.0, "GRAB YOUR REWARD!", "activate"},
        {-30.0, "GRAB YOUR REWARD!", "activate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsLeft);
        Quillo::Utilities::StoreTime(DailyRewardController::NextRewardTimePPK,
                                     engine::DateTime::Now().AddSeconds(c.secondsLeft));
        // Trigger counts add up over the cases, so each case compares with the count at its own
        // start.
        const int before = DailyTriggers(c.trigger);
        RunFrames(3);
        EXPECT_EQ(Caption(), c.caption);
        EXPECT_EQ(DailyTriggers(c.trigger), before + 3) << "fired again on every frame";
    }
}

TEST_F(RewardTest, TheDailyRewardIsCutToAMultipleOfFiveAndCreditedOnceAfterTheCountUp) {
    Load();
    const struct {
        // The draw is rounded down to a multiple of five: 49 gives 45, and 4 gives 0, which still
        // raises one coin event with the balance unchanged.
        int drawn;
        int granted;
    } cases[] = {{49, 45}, {20, 20}, {50, 50}, {4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawn);
        ledger.entries.clear();
        // The previous case's grant set the next reward six hours ahead. Without the key the
        // reward is due again.
        engine::Settings::DeleteKey(DailyRewardController::NextRewardTimePPK);
        // Equal bounds leave the random draw a single possible result.
        Daily().minRewardValue = Daily().maxRewardValue = c.drawn;
        RunFrames(1);
        const int before = Coins();
        Press(Screens().dailyRewardBtn);
        EXPECT_TRUE(Shown(Screens().rewardUI));
        EXPECT_TRUE(Popup().isRewarding);
        EXPECT_EQ(Daily().TimeUntilReward().Ticks(), engine::TimeSpan::FromSeconds(6 * 3600.0).Ticks());
        EXPECT_EQ(Coins(), before) << "the popup adds the coins, at the end of its count-up";
        ASSERT_TRUE(RunUntil([&] { return !Popup().isRewarding; }, 600));
        ASSERT_EQ(ledger.entries.size(), 1u);
        EXPECT_EQ(ledger.entries[0].coins, before + c.granted);
        // A grant of zero leaves the label at its earlier amount, so its text proves nothing
        // there.
        if (c.granted > 0) {
            EXPECT_EQ(ledger.entries[0].shown, std::to_string(c.granted)) << "credited after the last tick";
        }
        EXPECT_EQ(Coins(), before + c.granted);
        Press(Screens().dailyRewardBtn);  // no longer due: nothing
        EXPECT_EQ(ledger.entries.size(), 1u);
        EXPECT_FALSE(Popup().isRewarding);
        Screens().HideRewardUI();
        RunFrames(1);
        EXPECT_FALSE(Shown(Screens().rewardUI));
    }
}

TEST_F(RewardTest, ARestartPressedWhileThePopupAnimatesIsBlockedAndTheCoinsArriveOnce) {
    Load();
    ToGameOverScreen();
    const int before = Coins();
    Daily().minRewardValue = Daily().maxRewardValue = 30;
    Press(Screens().dailyRewardBtn);
    ASSERT_TRUE(Popup().isRewarding);
    // The restart button lies under the popup: a press there is the popup's, not the button's.
    const auto* restart = Screens().restartBtn->GetComponent<engine::UiButton>();
    const engine::Vector2 at = Screens().restartBtn->GetComponent<engine::UiRect>()->ScreenCenter();
    // The presses come about 0.1, 1.1 and 2.1 seconds into the show. Thirty coins are credited no
    // sooner than about 3 seconds in, so all three fall before the credit.
    for (const double wait : {0.1, 1.0, 1.0}) {
        driver->RunSeconds(wait);
        EXPECT_TRUE(InPopup(ui->HitTest(at)));
        Press(Screens().restartBtn);
    }
    // Leaves time for a restart to take effect, had one of the presses got through.
    driver->RunSeconds(0.5);
    EXPECT_EQ(GameManager::Instance()->GetGameState(), GameState::GameOver) << "the scene was not reloaded";
    ASSERT_TRUE(RunUntil([&] { return !Popup().isRewarding; }, 600));
    EXPECT_EQ(Coins(), before + 30);
    EXPECT_EQ(Popup().rewardText->Text(), "30");
    ASSERT_EQ(ledger.entries.size(), 1u);
    EXPECT_FALSE(Daily().CanRewardNow());
    // Still covered by the popup until it is closed.
    EXPECT_TRUE(InPopup(ui->HitTest(at)));
    Press(Screens().restartBtn);
    driver->RunSeconds(0.5);
    // The count covers every press so far, those during the animation and the one after it.
    EXPECT_EQ(restart->ClickCount(), 0);
    EXPECT_EQ(GameManager::Instance()->GetGameState(), GameState::GameOver);

    // Once the coins are in, the popup's button closes it and the restart goes through.
    Press(*FindUnder(*Screens().rewardUI, screen::names::kCollectButton));
    EXPECT_FALSE(Shown(Screens().rewardUI));
    Press(Screens().restartBtn);
    driver->RunSeconds(0.4);
    EXPECT_EQ(GameManager::Instance()->GetGameState(), GameState::Playing);
    EXPECT_EQ(Coins(), before + 30);
}

TEST_F(RewardTest, ThePopupRefusesASecondGrantAndClosingWhileItAnimates) {
    Load();
    GameObject& popupObject = *Screens().rewardUI;
    Quillo::RewardUIController& popup = Popup();
    popupObject.SetActive(true);
    const double start = engine::Time::GameTime();
    const engine::Vector3 boxScale = popup.animatedGiftBox->GetTransform().LocalScale();
    // Switched off by hand so that the check below shows Reward() itself turns it on.
    popup.modalBlocker->SetActive(false);
    popup.Reward(50);
    EXPECT_TRUE(popup.isRewarding);
    EXPECT_TRUE(Shown(popup.animatedGiftBox));
    EXPECT_FALSE(Shown(popup.reward));
    EXPECT_TRUE(Shown(popup.modalBlocker));
    driver->RunSeconds(1.0);
    // Both calls come in the middle of the show. The single ledger entry further down shows that
    // the second grant was dropped, not queued.
    popup.Reward(50);
    popup.Close();
    EXPECT_TRUE(popupObject.ActiveSelf());

    // The burst: bigger than it started, then gone; no frame draws the gift, however faint, wider
    // than the popup's column (a translucent giant over the whole screen).
    engine::Vector3 lastBox = boxScale;
    const auto* giftRect = popup.animatedGiftBox->GetComponent<engine::UiRect>();
    // The condition also does the checking: it runs on each frame and keeps the last scale at
    // which the gift was visible.
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Shown(popup.animatedGiftBox)) {
                lastBox = popup.animatedGiftBox->GetTransform().LocalScale();
                const float width = lastBox.x * giftRect->Size().x;
                // The limit is 810 units. A fully transparent gift may be any size, since nothing
                // of it is drawn.
                EXPECT_TRUE(giftRect->alpha == 0.0f || width < 1080.0f * 0.75f)
                    << "a gift " << width << " units wide at alpha " << giftRect->alpha;
            }
            return Shown(popup.reward);
        },
        200));
    EXPECT_GT(lastBox.x, boxScale.x * 1.5f);
    EXPECT_FALSE(Shown(popup.animatedGiftBox));

    ASSERT_TRUE(RunUntil([&] { return !popup.isRewarding; }, 600));
    ASSERT_EQ(ledger.entries.size(), 1u);
    EXPECT_EQ(ledger.entries[0].coins, 50);
    EXPECT_EQ(ledger.entries[0].shown, "50");
    const double granted = ledger.entries[0].at - start;
    // Two seconds, a pause of 0.15 and 0.03 per coin: for 50 coins at least 3.65 seconds pass
    // before the credit.
    EXPECT_GE(granted, 2.0 + 0.15 + 50 * 0.03);
    // The popup stays busy for at least 3.2 seconds after the coins are in.
    EXPECT_GE(engine::Time::GameTime() - ledger.entries[0].at, 3.2);
    EXPECT_TRUE(Shown(popup.congratsText));
    EXPECT_TRUE(Shown(popup.sunburst));
    EXPECT_FALSE(Shown(popup.modalBlocker));
    EXPECT_EQ(popup.reward->GetComponent<engine::Animator>()->TriggerCount("Reward"), 1);
    popup.Close();
    EXPECT_FALSE(popupObject.ActiveSelf());

    // Nothing to count: the amount shown stays, no coins, the end as usual.
    popupObject.SetActive(true);
    // The text from the last grant must survive, so "50" is expected below although nothing was
    // granted.
    popup.Reward(0);
    EXPECT_FALSE(Shown(popup.congratsText));
    ASSERT_TRUE(RunUntil([&] { return !popup.isRewarding; }, 600));
    EXPECT_EQ(popup.rewardText->Text(), "50");
    EXPECT_EQ(CoinManager::Instance()->Coins(), 50);
    EXPECT_TRUE(Shown(popup.congratsText));
}

// The popup's show is cosmetic: the gift's shake leaves the run's random stream where it was, so a
// reward taken between runs does not change the next run's course.
TEST_F(RewardTest, ThePopupsShowDrawsNothingFromTheRunsRandomStream) {
    Load();
    engine::Random::InitState(9);
    // Peeks at the first number of the seed, then seeds again to rewind. A single draw by the
    // popup would make the final comparison see a later number.
    const std::uint32_t untouched = engine::Random::NextUInt();
    engine::Random::InitState(9);
    Screens().rewardUI->SetActive(true);
    Popup().Reward(20);
    ASSERT_TRUE(RunUntil([&] { return !Popup().isRewarding; }, 600));
    EXPECT_EQ(engine::Random::NextUInt(), untouched);
}

TEST_F(RewardTest, AWatchedSampleAdGrantsItsCoinsThroughThePopup) {
    engine::DesktopRewardedAds& sample = engine::DesktopRewardedAds::Default();
    Load();
    ToGameOverScreen();
    ASSERT_TRUE(Shown(Screens().watchRewardedAdBtn)) << "the sample ad has loaded by the game-over screen";
    const int before = Coins();
    Press(Screens().watchRewardedAdBtn);
    EXPECT_FALSE(Shown(Screens().watchRewardedAdBtn));
    ASSERT_TRUE(sample.IsShowing());
    ASSERT_TRUE(RunUntil([&] { return sample.SecondsLeft() <= 0.0; }, 600));
    // Watching to the end is not enough: the popup opens only after the ad is closed.
    EXPECT_FALSE(Shown(Screens().rewardUI));
    ASSERT_TRUE(sample.Close());
    ASSERT_TRUE(RunUntil([&] { return Shown(Screens().rewardUI); }, 5));
    ASSERT_TRUE(RunUntil([&] { return !Popup().isRewarding; }, 600));
    EXPECT_EQ(Coins(), before + Quillo::AdDisplayer::Instance()->rewardedCoins);
    EXPECT_EQ(ledger.entries.size(), 1u);
}

TEST_F(RewardTest, PressesWithoutAnAdKeepTheirWaitAndTheNextAdStillPaysOnce) {
    engine::DesktopRewardedAds& sample = engine::DesktopRewardedAds::Default();
    // Set before loading, so that no ad can become ready while the scene starts.
    sample.SetAvailable(false);
    Load();
    ToGameOverScreen();
    EXPECT_FALSE(Shown(Screens().watchRewardedAdBtn));
    // Called directly because the hidden button cannot be pressed. Each call leaves one handler
    // waiting on the completion event.
    Screens().WatchRewardedAd();
    Screens().WatchRewardedAd();
    EXPECT_FALSE(sample.IsShowing());
    EXPECT_EQ(Quillo::AdDisplayer::CompleteRewardedAdToEarnCoins.Count(), 2u) << "both waits stay";
    RunFrames(3);
    EXPECT_FALSE(Shown(Screens().rewardUI));

    sample.SetAvailable(true);
    ASSERT_TRUE(RunUntil([] { return Quillo::AdDisplayer::Instance()->CanShowRewardedAd(); }, 120));
    const int before = Coins();
    // Goes straight to the displayer, since WatchRewardedAd() would add a third wait.
    Quillo::AdDisplayer::Instance()->ShowRewardedAdToEarnCoins();
    ASSERT_TRUE(RunUntil([&] { return sample.SecondsLeft() <= 0.0; }, 600));
    ASSERT_TRUE(sample.Close());
    ASSERT_TRUE(RunUntil([&] { return Shown(Screens().rewardUI); }, 5));
    // One completed ad uses up both waits, so none is left to pay out on a later ad.
    EXPECT_EQ(Quillo::AdDisplayer::CompleteRewardedAdToEarnCoins.Count(), 0u);
    ASSERT_TRUE(RunUntil([&] { return !Popup().isRewarding; }, 600));
    // Two waits but one payment: the balance rises by 50, not 100.
    EXPECT_EQ(Coins(), before + 50);
    EXPECT_EQ(ledger.entries.size(), 1u);
}

}  // namespace

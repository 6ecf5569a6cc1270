#pragma once

#include "platform/core/Object.h"
#include "platform/services/RewardedAds.h"

namespace engine {

class SampleAdView;

/// A stand-in ad network that shows "Sample ad" panels instead of real ads. An ad is ready
/// kLoadSeconds of game time after start-up and after each shown ad; a shown ad (SampleAdView, in the
/// current runtime) counts down kCountdownSeconds of game time, after which its close button
/// "AdCloseButton" closes it and raises RewardedAdCompleted(kNetwork, kPlacement) inside that click.
/// It cannot be closed earlier.
class DesktopRewardedAds : public RewardedAds {
public:
    DesktopRewardedAds() = default;
    ~DesktopRewardedAds() override;
    DesktopRewardedAds(const DesktopRewardedAds&) = delete;
    DesktopRewardedAds& operator=(const DesktopRewardedAds&) = delete;

    /// The network and placement the completion notice carries.
    static constexpr const char* kNetwork = "Sample";
    static constexpr const char* kPlacement = "DefaultRewardedVideo";
    /// Seconds of game time an ad takes to load.
    static constexpr double kLoadSeconds = 1.0;
    /// Seconds of game time an ad plays before it can be closed.
    static constexpr double kCountdownSeconds = 5.0;

    bool IsRewardedAdReady() const override;
    void ShowRewardedAd() override;

    /// false: no ad is ever ready (as with no network or an ad blocker). An ad on screen stays.
    void SetAvailable(bool available) { available_ = available; }
    bool IsAvailable() const { return available_; }

    /// An ad is on screen.
    bool IsShowing() const { return showing_; }
    /// Seconds of game time before the ad on screen can be closed; 0 when it can or none is shown.
    double SecondsLeft() const;
    /// What the ad's close button does: closes the ad once its countdown is over, raises
    /// RewardedAdCompleted and starts loading the next ad. Returns whether it closed.
    bool Close();
    /// Back to the state at start-up: nothing shown, the first ad loading from game time 0.
    void Reset();

    /// The built-in instance that RewardedAds::Current() returns unless Use set another.
    static DesktopRewardedAds& Default();

private:
    static double Now();
    void HideView();

    bool available_ = true;
    Ref<SampleAdView> view_;
    bool showing_ = false;
    double loadStartedAt_ = 0.0;
    double shownAt_ = 0.0;
};

}  // namespace engine

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class DesktopRewardedAds;
class GameObject;
class UiImage;
class UiLabel;

/// The full-screen "Sample ad" of DesktopRewardedAds ("SampleAd"): a backdrop that takes every press, a
/// card saying it is a sample, a countdown ring and bar, and once the countdown is over the close
/// button "AdCloseButton". Each per-frame step shows the ad's time left.
class SampleAdView : public ComponentOf<SampleAdView> {
public:
    /// Builds the view for `ads` in the current runtime, hidden.
    static SampleAdView& Build(DesktopRewardedAds& ads);

    void Update() override;
    /// The style it was built with.
    unsigned StyleGeneration() const { return styleGeneration_; }

private:
    DesktopRewardedAds* ads_ = nullptr;
    unsigned styleGeneration_ = 0;
    Ref<UiLabel> seconds_;
    Ref<UiImage> ring_;
    Ref<UiImage> bar_;
    Ref<UiLabel> caption_;
    Ref<GameObject> countdown_;
    Ref<GameObject> close_;
};

}  // namespace engine

/*
 * Runs a sample ad through loading, showing and closing, driven by game time alone. There are no
 * timers: loadStartedAt_ and shownAt_ hold the starting moments, and readiness and countdown are
 * worked out from them when asked.
 */
#include "platform/services/DesktopRewardedAds.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/services/SampleAdView.h"
#include "platform/services/ServiceViewStyle.h"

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

DesktopRewardedAds::~DesktopRewardedAds() {
    if (SampleAdView* view = view_.Get()) {
        Runtime::Current().DestroyImmediate(&view->GetGameObject());
    }
}

// Without a runtime the time stands at 0, so a freshly reset network never gets an ad ready.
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
    if (!Runtime::HasCurrent()) {
        return;
    }
    SampleAdView* view = view_.Get();
    // A view built under an older style generation is replaced rather than reused.
    if (view == nullptr || view->StyleGeneration() != ServiceViewStyle::Generation()) {
        if (view != nullptr) {
            Runtime::Current().Destroy(&view->GetGameObject());
        }
        view = &SampleAdView::Build(*this);
        view_ = view;
    }
    view->GetGameObject().SetActive(true);
    view->Update();
}

void DesktopRewardedAds::HideView() {
    if (SampleAdView* view = view_.Get()) {
        view->GetGameObject().SetActive(false);
    }
}

// An ad shown at 20.0 has 1.5 seconds left at 23.5 and 0 from 25.0 on.
double DesktopRewardedAds::SecondsLeft() const {
    return showing_ ? std::max(0.0, kCountdownSeconds - (Now() - shownAt_)) : 0.0;
}

bool DesktopRewardedAds::Close() {
    if (!showing_ || SecondsLeft() > 0.0) {
        return false;
    }
    // The state changes before the event, so a handler finds no ad showing and the next one
    // already loading.
    showing_ = false;
    loadStartedAt_ = Now();
    HideView();
    RewardedAdCompleted.Raise(kNetwork, kPlacement);
    return true;
}

void DesktopRewardedAds::Reset() {
    HideView();
    available_ = true;
    showing_ = false;
    loadStartedAt_ = 0.0;
    shownAt_ = 0.0;
}

}  // namespace engine

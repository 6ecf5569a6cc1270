/*
 * Builds the sample ad as a tree of objects under one overlay root and keeps it in step with the
 * ad's time. Build lays out the widgets, stores those that change in the view component, runs
 * Update once and hides the root. Update then reads the seconds left from the DesktopRewardedAds
 * and derives from them the texts, the fills and whether the countdown or the close button is
 * active. The close button calls back into that same ads object, which is kept by pointer and
 * reference, so it must outlive the view.
 */
#include "platform/services/SampleAdView.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/services/DesktopRewardedAds.h"
#include "platform/services/ServiceViewStyle.h"
#include "platform/services/ServiceWidgets.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiKit.h"
#include "platform/ui/UiLabel.h"

namespace engine {
namespace {

constexpr const char* kFilmIcon = "\uf008";
constexpr const char* kCloseIcon = "\uf00d";
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

SampleAdView& SampleAdView::Build(DesktopRewardedAds& ads) {
    using namespace ServiceWidgets;
    const ServiceViewStyle& style = ServiceViewStyle::Current();
    GameObject* root = Overlay("SampleAd", kAdSortOrder);
    Blocker(*root, style.adBackground);

    // Honest labelling: the badge and the card both say this is no real advertisement.
    GameObject* badge = UiKit::Node(*root, "AdBadge", {0.0f, 0.0f}, {48.0f, 56.0f}, {300.0f, 88.0f});
    Card(*badge, style.accent, 44.0f, 0.0f);
    UiKit::AddLabel(*UiKit::Fill(*badge, "AdBadgeText"), "Sample ad", style.font, 46.0f, style.buttonText);

    GameObject* card = UiKit::Node(*root, "AdCard", {0.5f, 0.5f}, {0.0f, -40.0f}, {880.0f, 1080.0f});
    Card(*card, style.adCard, style.cornerRadius, style.shadowSize);
    UiKit::AddLabel(*UiKit::Node(*card, "AdIcon", {0.5f, 0.0f}, {0.0f, 140.0f}, {400.0f, 300.0f}), kFilmIcon,
                    style.iconFont, 240.0f, kWhite);
    UiKit::AddLabel(*UiKit::Node(*card, "AdTitle", {0.5f, 0.0f}, {0.0f, 520.0f}, {780.0f, 110.0f}),
                    "Sample ad", style.font, 96.0f, kWhite);
    UiLabel* body = UiKit::AddLabel(
        *UiKit::Node(*card, "AdBody", {0.5f, 0.0f}, {0.0f, 690.0f}, {720.0f, 300.0f}),
        "A stand-in for a rewarded video. Real ads play here in store builds. Watch it to the "
        "end for your reward.",
        style.font, style.textSize, {1.0f, 1.0f, 1.0f, 0.85f});
    body->wrap = true;
    body->lineSpacing = 1.2f;
    body->verticalAlign = VerticalAlign::Top;

    GameObject* track = UiKit::Node(*root, "AdProgress", {0.5f, 1.0f}, {0.0f, -200.0f}, {880.0f, 28.0f});
    Card(*track, {1.0f, 1.0f, 1.0f, 0.18f}, 14.0f, 0.0f);
    // The bar covers its whole track; only fillAmount, set in Update, decides how much of it is
    // drawn.
    UiImage* bar = Card(*UiKit::Fill(*track, "AdProgressFill"), style.accent, 14.0f, 0.0f);
    bar->fillMethod = UiImage::FillMethod::Horizontal;
    UiLabel* caption =
        UiKit::AddLabel(*UiKit::Node(*root, "AdCaption", {0.5f, 1.0f}, {0.0f, -90.0f}, {880.0f, 80.0f}), "",
                        style.font, style.textSize, {1.0f, 1.0f, 1.0f, 0.9f});

    GameObject* countdown =
        UiKit::Node(*root, "AdCountdown", {1.0f, 0.0f}, {-48.0f, 48.0f}, {136.0f, 136.0f});
    Card(*countdown, {1.0f, 1.0f, 1.0f, 0.16f}, 68.0f, 0.0f);
    // A corner radius of 68 is half the 136 side, so this is a full disc. The smaller hole in the
    // backdrop's colour lies on top and leaves a band of (136 - 108) / 2 = 14 units visible as the
    // ring.
    UiImage* ring = Card(*UiKit::Fill(*countdown, "AdCountdownRing"), {1.0f, 1.0f, 1.0f, 0.9f}, 68.0f, 0.0f);
    ring->fillMethod = UiImage::FillMethod::Radial;
    GameObject* hole =
        UiKit::Node(*countdown, "AdCountdownHole", {0.5f, 0.5f}, {0.0f, 0.0f}, {108.0f, 108.0f});
    Card(*hole, style.adBackground, 54.0f, 0.0f);
    UiLabel* seconds =
        UiKit::AddLabel(*UiKit::Fill(*hole, "AdCountdownSeconds"), "", style.font, 60.0f, kWhite);

    // Shares anchor, offset and size with the countdown, so it appears exactly where the countdown
    // was. Update keeps just one of the two active.
    UiButton* close = Button(*root, "AdCloseButton", {1.0f, 0.0f}, {-48.0f, 48.0f}, {136.0f, 136.0f},
                             kCloseIcon, kWhite, style, [&ads] { ads.Close(); });
    // Button gives its caption the text font and the button text colour. The cross is an icon
    // glyph on a white button, so it needs the icon font and a dark colour.
    UiLabel* cross = Caption(close->GetGameObject());
    cross->font = style.iconFont;
    cross->fontSize = 64.0f;
    cross->color = style.adBackground;
    // Overrides the style's button radius with half the side, which makes the button round like
    // the countdown it replaces.
    close->GetGameObject().GetComponent<UiImage>()->cornerRadius = 68.0f;

    SampleAdView& view = *root->AddComponent<SampleAdView>();
    view.ads_ = &ads;
    view.styleGeneration_ = ServiceViewStyle::Generation();
    view.seconds_ = seconds;
    view.ring_ = ring;
    view.bar_ = bar;
    view.caption_ = caption;
    view.countdown_ = countdown;
    view.close_ = &close->GetGameObject();
    // Must come after the assignments above, since Update uses every one of those widgets; it also
    // fills the labels that were created empty.
    view.Update();
    root->SetActive(false);
    return view;
}

void SampleAdView::Update() {
    const double left = ads_->SecondsLeft();
    const double total = DesktopRewardedAds::kCountdownSeconds;
    const bool done = left <= 0.0;
    // Rounds up, so 4.2 seconds left reads 5 and 0.3 still reads 1; the number does not reach 0
    // until the ad is done.
    const int whole = static_cast<int>(std::ceil(left));
    seconds_->SetText(std::to_string(whole));
    // Ring and bar run opposite ways: with a quarter of the time left the ring is at 0.25 and the
    // bar at 0.75.
    ring_->fillAmount = static_cast<float>(left / total);
    bar_->fillAmount = static_cast<float>(1.0 - left / total);
    caption_->SetText(done ? "Reward earned! Close the ad to collect."
                           : "Reward in " + std::to_string(whole) + (whole == 1 ? " second" : " seconds"));
    countdown_->SetActive(!done);
    close_->SetActive(done);
}

}  // namespace engine

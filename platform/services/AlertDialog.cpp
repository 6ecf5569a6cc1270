/*
 * Builds one modal dialog as a tree of UI objects and refits it for each alert, so showing another
 * alert normally costs only new texts and sizes. Show stores the press handler, builds the tree if
 * there is none or its style is outdated, then lays the card out from top to bottom around the
 * measured message. A click goes through Press to the stored handler. Hide drops the handler and
 * deactivates the tree, which stays ready for the next Show.
 */
#include "platform/services/AlertDialog.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/services/ServiceViewStyle.h"
#include "platform/services/ServiceWidgets.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiKit.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

namespace engine {
namespace {

constexpr float kCardWidth = 880.0f;
constexpr float kTextWidth = 760.0f;
constexpr float kTop = 72.0f;
constexpr float kTitleHeight = 100.0f;
constexpr float kGap = 36.0f;
constexpr float kButtonHeight = 140.0f;
constexpr float kBottom = 64.0f;

}  // namespace

// Replaces the whole tree. Texts stay empty and the card and message heights are provisional,
// because Show sets them for the alert at hand.
void AlertDialog::Build() {
    if (GameObject* old = root_.Get()) {
        Runtime::Current().Destroy(old);
    }
    const ServiceViewStyle& style = ServiceViewStyle::Current();
    // Kept next to the style that the tree copies its colours, font and sizes from, so Show can
    // tell when those copies are outdated.
    styleGeneration_ = ServiceViewStyle::Generation();
    GameObject* root = ServiceWidgets::Overlay("AlertDialog", ServiceWidgets::kAlertSortOrder);
    GameObject* dim = ServiceWidgets::Blocker(*root, style.dim);
    GameObject* card = UiKit::Node(*root, "AlertCard", {0.5f, 0.5f}, {0.0f, 0.0f}, {kCardWidth, 600.0f});
    ServiceWidgets::Card(*card, style.card, style.cornerRadius, style.shadowSize);
    ServiceWidgets::AddOpening(*card, *dim);

    GameObject* title =
        UiKit::Node(*card, "AlertTitle", {0.5f, 0.0f}, {0.0f, kTop}, {kTextWidth, kTitleHeight});
    title_ = UiKit::AddLabel(*title, "", style.font, style.titleSize, style.title);
    GameObject* message = UiKit::Node(*card, "AlertMessage", {0.5f, 0.0f}, {0.0f, kTop + kTitleHeight + kGap},
                                      {kTextWidth, 60.0f});
    UiLabel* messageLabel = UiKit::AddLabel(*message, "", style.font, style.textSize, style.text);
    messageLabel->wrap = true;
    messageLabel->verticalAlign = VerticalAlign::Top;
    messageLabel->lineSpacing = 1.15f;
    message_ = messageLabel;

    for (int i = 0; i < 2; ++i) {
        // The click handler holds a plain pointer to this dialog, so the dialog must stay in place
        // for as long as its buttons can be clicked.
        UiButton* button = ServiceWidgets::Button(
            *card, "AlertButton" + std::to_string(i), {0.5f, 1.0f}, {0.0f, -kBottom}, {360.0f, kButtonHeight},
            "", i == 0 ? style.accent : style.muted, style, [this, i] { Press(i); });
        buttons_[i] = &button->GetGameObject();
    }
    card_ = card;
    root_ = root;
}

void AlertDialog::Show(const std::string& title, const std::string& message,
                       const std::vector<std::string>& buttons, std::function<void(int)> onPress) {
    onPress_ = std::move(onPress);
    if (!Runtime::HasCurrent()) {
        return;
    }
    // Must come before the texts are set: a rebuild replaces the labels, card and buttons used
    // below.
    if (!root_ || styleGeneration_ != ServiceViewStyle::Generation()) {
        Build();
    }
    title_->SetText(title);
    message_->SetText(message);
    // The text is measured wrapped at the card's text width. The lower bound keeps room for about
    // one line when the message is empty: a font size of 40 gives at least 48.
    const float messageHeight = std::max(message_->fontSize * 1.2f, message_->PreferredSize(kTextWidth).y);
    message_->GetGameObject().GetComponent<UiRect>()->SetSize({kTextWidth, messageHeight});
    // The fixed parts add up to 484, so a message 60 high gives a card of 544.
    const float cardHeight =
        kTop + kTitleHeight + kGap + messageHeight + kGap * 2.0f + kButtonHeight + kBottom;
    card_->GetComponent<UiRect>()->SetSize({kCardWidth, cardHeight});

    // Two buttons of 360 centred 200 to either side leave 40 between them and together span 760,
    // the text width. A single one sits in the middle at 560.
    const bool two = buttons.size() > 1;
    for (int i = 0; i < 2; ++i) {
        GameObject& button = *buttons_[i];
        const bool used = i < static_cast<int>(buttons.size());
        // Set both ways, since the previous alert may have used a different number of buttons.
        // Entries past the second are ignored.
        button.SetActive(used);
        if (!used) {
            continue;
        }
        ServiceWidgets::Caption(button)->SetText(buttons[static_cast<std::size_t>(i)]);
        UiRect& rect = *button.GetComponent<UiRect>();
        rect.SetPosition({two ? (i == 0 ? -200.0f : 200.0f) : 0.0f, -kBottom});
        rect.SetSize({two ? 360.0f : 560.0f, kButtonHeight});
    }
    root_->SetActive(true);
    ServiceWidgets::PlayOpening(*root_);
}

void AlertDialog::Hide() {
    onPress_ = nullptr;
    if (GameObject* root = root_.Get()) {
        root->SetActive(false);
    }
}

// Leaves the dialog on screen; closing it or showing another alert is up to the handler.
void AlertDialog::Press(int index) {
    // The handler may show the next alert, which replaces onPress_.
    std::function<void(int)> onPress = onPress_;
    if (onPress) {
        onPress(index);
    }
}

}  // namespace engine

/*
 * Shows a list of records on a card over a dimmed screen, with optional action buttons and a Close
 * button. The widgets are built on the first `Show` and again when the service style has changed;
 * otherwise each `Show` refills the same rows and buttons, adds those it lacks and hides the
 * surplus. Button listeners hold only an index into the callbacks of the latest `Show`, which is
 * what makes the reuse work. `Hide` deactivates the tree and keeps it for next time.
 */
#include "platform/services/RecordsPanel.h"

#include <algorithm>

#include "platform/core/BackKeyViews.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/services/ServiceViewStyle.h"
#include "platform/services/ServiceWidgets.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiKit.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

namespace engine {
namespace {

constexpr float kCardWidth = 940.0f;
constexpr float kRowWidth = 840.0f;
// Clears the header that `Build` lays out: the subtitle starts at 232 and is 50 high, so it ends
// at 282.
constexpr float kListTop = 290.0f;
constexpr float kRowHeight = 100.0f;
constexpr float kRowGap = 8.0f;
constexpr float kButtonHeight = 136.0f;
constexpr float kBottom = 56.0f;
constexpr float kEmptyHeight = 240.0f;
constexpr float kActionGap = 24.0f;
constexpr float kActionsWidth = 840.0f;
// A row that plays its run: the play mark at the right, the right-hand text moved left of it.
constexpr float kPlayWidth = 64.0f;
constexpr const char* kPlayIcon = "\uf144";
constexpr std::size_t kActionsPerLine = 3;
// The share of a button's width its caption may take.
constexpr float kCaptionRoom = 0.86f;

// Rounds up, so 0 actions take no line, 3 take one and 4 take two.
std::size_t ActionLines(std::size_t actions) {
    return (actions + kActionsPerLine - 1) / kActionsPerLine;
}

}  // namespace

RecordsPanel::RecordsPanel(std::string prefix, std::string headerIcon)
    : prefix_(std::move(prefix)), headerIcon_(std::move(headerIcon)) {}

void RecordsPanel::Build() {
    using namespace ServiceWidgets;
    if (GameObject* old = root_.Get()) {
        Runtime::Current().Destroy(old);
    }
    // These lists point into the tree just destroyed and must be emptied, or `EnsureRows` and
    // `PlaceActions` would reuse dead widgets.
    rows_.clear();
    actionButtons_.clear();
    const ServiceViewStyle& style = ServiceViewStyle::Current();
    // `Show` compares this with the current generation to tell whether the panel was built in an
    // older style.
    styleGeneration_ = ServiceViewStyle::Generation();
    GameObject* root = Overlay(prefix_ + "Panel", kPanelSortOrder);
    GameObject* dim = Blocker(*root, style.dim);
    // The height is provisional: `Show` sets the real one once it knows the rows and actions.
    GameObject* card =
        UiKit::Node(*root, prefix_ + "Card", {0.5f, 0.5f}, {0.0f, 0.0f}, {kCardWidth, 1200.0f});
    Card(*card, style.card, style.cornerRadius, style.shadowSize);
    AddOpening(*card, *dim);

    UiKit::AddLabel(*UiKit::Node(*card, prefix_ + "Icon", {0.5f, 0.0f}, {0.0f, 40.0f}, {200.0f, 110.0f}),
                    headerIcon_, style.iconFont, 96.0f, style.accent);
    title_ = UiKit::AddLabel(
        *UiKit::Node(*card, prefix_ + "Title", {0.5f, 0.0f}, {0.0f, 150.0f}, {kRowWidth, 90.0f}), "",
        style.font, style.titleSize, style.title);
    subtitle_ = UiKit::AddLabel(
        *UiKit::Node(*card, prefix_ + "Subtitle", {0.5f, 0.0f}, {0.0f, 232.0f}, {kRowWidth, 50.0f}), "",
        style.font, style.rowTextSize * 0.8f, style.text);
    GameObject* list =
        UiKit::Node(*card, prefix_ + "Rows", {0.5f, 0.0f}, {0.0f, kListTop}, {kRowWidth, 100.0f});
    UiLabel* empty = UiKit::AddLabel(
        *UiKit::Node(*list, prefix_ + "Empty", {0.5f, 0.0f}, {0.0f, 40.0f}, {kRowWidth, 160.0f}), "",
        style.font, style.textSize, style.text);
    empty->wrap = true;
    empty_ = empty;

    // Anchored to the card's bottom edge, so it follows when `Show` changes the card's height.
    Button(*card, prefix_ + "CloseButton", {0.5f, 1.0f}, {0.0f, -kBottom}, {480.0f, kButtonHeight}, "Close",
           style.accent, style, [this] { Hide(); });
    card_ = card;
    list_ = list;
    root_ = root;
}

void RecordsPanel::EnsureRows(std::size_t count) {
    using namespace ServiceWidgets;
    const ServiceViewStyle& style = ServiceViewStyle::Current();
    // Rows are only added, never removed, so the position in `rows_` is a fixed identity that the
    // name and the listener can rely on.
    while (rows_.size() < count) {
        const std::string name = prefix_ + "Row" + std::to_string(rows_.size());
        GameObject* row = UiKit::Node(*list_, name, {0.5f, 0.0f}, {0.0f, 0.0f}, {kRowWidth, kRowHeight});
        Card(*row, style.card, style.buttonCornerRadius * 0.6f, 0.0f);
        RowWidgets widgets;
        widgets.object = row;
        widgets.icon = UiKit::AddLabel(
            *UiKit::Node(*row, name + "Icon", {0.0f, 0.5f}, {16.0f, 0.0f}, {90.0f, kRowHeight}), "",
            style.iconFont, style.rowTextSize, style.accent);
        widgets.title =
            UiKit::AddLabel(*UiKit::Node(*row, name + "Title", {0.0f, 0.0f}, {120.0f, 8.0f}, {440.0f, 56.0f}),
                            "", style.font, style.rowTextSize, style.title);
        widgets.title->align = TextAlign::Left;
        widgets.detail = UiKit::AddLabel(
            *UiKit::Node(*row, name + "Detail", {0.0f, 1.0f}, {120.0f, -6.0f}, {410.0f, 36.0f}), "",
            style.font, style.rowTextSize * 0.68f, style.text);
        widgets.detail->align = TextAlign::Left;
        widgets.right = UiKit::AddLabel(
            *UiKit::Node(*row, name + "Right", {1.0f, 0.5f}, {-24.0f, 0.0f}, {270.0f, kRowHeight}), "",
            style.font, style.rowTextSize * 0.72f, style.text);
        widgets.right->align = TextAlign::Right;
        widgets.play = UiKit::AddLabel(
            *UiKit::Node(*row, name + "Play", {1.0f, 0.5f}, {-16.0f, 0.0f}, {kPlayWidth, kRowHeight}),
            kPlayIcon, style.iconFont, style.rowTextSize, style.accent);
        widgets.play->align = TextAlign::Right;
        const std::size_t index = rows_.size();
        // The listener is attached once but looks its callback up at press time, so a reused row
        // runs what the latest `Show` gave it.
        row->AddComponent<UiButton>()->AddListener([this, index] {
            if (index < rowPresses_.size() && rowPresses_[index]) {
                // A copy, because the callback may call `Show` on this panel, which reassigns
                // `rowPresses_` and would destroy the function while it runs. Hiding comes first
                // so that a panel opened by the callback isn't closed again.
                const std::function<void()> press = rowPresses_[index];
                Hide();
                press();
            }
        });
        rows_.push_back(std::move(widgets));
    }
}

void RecordsPanel::Fill(RowWidgets& widgets, const Row& row, float y) {
    const ServiceViewStyle& style = ServiceViewStyle::Current();
    GameObject& object = *widgets.object;
    // The widgets still carry the row they showed last, so every property that depends on the row
    // is set here in both cases, not just when it differs from the default.
    object.SetActive(true);
    object.GetComponent<UiRect>()->SetPosition({0.0f, y});
    object.GetComponent<UiImage>()->color = row.highlighted ? style.highlight : style.card;
    widgets.icon->SetText(row.icon);
    widgets.icon->color = row.highlighted ? style.accent : style.muted;
    widgets.title->SetText(row.title);
    // A title alone is centred in its row; with a detail the two share it.
    widgets.title->GetGameObject().GetComponent<UiRect>()->SetSize(
        {440.0f, row.detail.empty() ? kRowHeight - 16.0f : 56.0f});
    widgets.detail->SetText(row.detail);
    widgets.right->SetText(row.right);
    widgets.right->color = row.highlighted ? style.title : style.text;
    const bool pressable = static_cast<bool>(row.press);
    object.GetComponent<UiButton>()->SetEnabled(pressable);
    widgets.play->GetGameObject().SetActive(pressable);
    // Beside a play mark the text moves from -24 to -24 - 64 = -88, and it moves back when the row
    // can't be pressed.
    widgets.right->GetGameObject().GetComponent<UiRect>()->SetPosition(
        {pressable ? -24.0f - kPlayWidth : -24.0f, 0.0f});
}

// Side by side above Close, as many as there are actions; the buttons are kept and reused.
void RecordsPanel::PlaceActions(const std::vector<Action>& actions) {
    using namespace ServiceWidgets;
    const ServiceViewStyle& style = ServiceViewStyle::Current();
    // The listeners read this list by index, so replacing it is enough to give existing buttons
    // their new actions.
    actions_.clear();
    for (const Action& action : actions) {
        actions_.push_back(action.run);
    }
    while (actionButtons_.size() < actions.size()) {
        const std::size_t index = actionButtons_.size();
        UiButton* button =
            Button(*card_, prefix_ + "Action" + std::to_string(index), {0.5f, 1.0f}, {0.0f, 0.0f},
                   {100.0f, kButtonHeight}, "", style.title, style, [this, index] {
                       if (index < actions_.size()) {
                           // Copied and hidden first for the same reason as a row's press: the
                           // action may show this panel again and replace `actions_`. An action
                           // without a callback still closes the panel.
                           const std::function<void()> run = actions_[index];
                           Hide();
                           if (run) {
                               run();
                           }
                       }
                   });
        actionButtons_.push_back(&button->GetGameObject());
    }
    // Rows of at most a few, the first row highest, so every caption keeps a legible width.
    const std::size_t lines = ActionLines(actions.size());
    float captionScale = 1.0f;
    for (std::size_t i = 0; i < actionButtons_.size(); ++i) {
        GameObject& button = *actionButtons_[i];
        button.SetActive(i < actions.size());
        if (i >= actions.size()) {
            continue;
        }
        const std::size_t line = i / kActionsPerLine;
        const std::size_t first = line * kActionsPerLine;
        // Each line shares the full width among its own buttons. Five actions make a line of
        // three, (840 - 48) / 3 = 264 wide, and a line of two, (840 - 24) / 2 = 408 wide.
        const float count = static_cast<float>(std::min(actions.size() - first, kActionsPerLine));
        const float width = (kActionsWidth - (count - 1.0f) * kActionGap) / count;
        const float column = static_cast<float>(i - first);
        auto* rect = button.GetComponent<UiRect>();
        rect->SetSize({width, kButtonHeight});
        // Positions are button centres across and offsets from the card's bottom edge. Three
        // buttons of 264 sit at -288, 0 and 288. With two lines the first is at -56 - 2 × 160 =
        // -376 and the second at -216, one gap above Close.
        rect->SetPosition({-kActionsWidth / 2.0f + width / 2.0f + column * (width + kActionGap),
                           -kBottom - static_cast<float>(lines - line) * (kButtonHeight + kActionGap)});
        UiLabel* caption = ServiceWidgets::Caption(button);
        caption->SetText(actions[i].caption);
        // Back to full size before measuring, since an earlier `Show` may have left the caption
        // shrunk.
        caption->fontSize = style.buttonTextSize;
        const float needed = caption->PreferredSize(1.0e6f).x;
        if (needed > width * kCaptionRoom) {
            // Keeps the smallest scale any caption needs. A caption 300 wide on a 264 button has
            // 264 × 0.86 = 227 to fill, so the scale drops to about 0.76. It is applied in a
            // second pass because the last caption may be the tightest.
            captionScale = std::min(captionScale, width * kCaptionRoom / needed);
        }
    }
    // A caption wider than its button sets them all smaller alike, just enough to fit.
    for (std::size_t i = 0; i < actions.size(); ++i) {
        ServiceWidgets::Caption(*actionButtons_[i])->fontSize = style.buttonTextSize * captionScale;
    }
}

void RecordsPanel::Show(const std::string& title, const std::string& subtitle, const std::vector<Row>& rows,
                        const std::string& emptyText, const std::vector<Action>& actions) {
    if (!Runtime::HasCurrent()) {
        return;
    }
    // Must come before anything is filled in: the label, list and card pointers used below are set
    // by `Build`.
    if (!root_ || styleGeneration_ != ServiceViewStyle::Generation()) {
        Build();
    }
    title_->SetText(title);
    subtitle_->SetText(subtitle);
    empty_->SetText(rows.empty() ? emptyText : "");
    empty_->GetGameObject().SetActive(rows.empty());
    EnsureRows(rows.size());
    // Sized after `EnsureRows` so that it covers the hidden rows too; their null entries release
    // the callbacks of an earlier, longer list.
    rowPresses_.assign(rows_.size(), nullptr);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (i < rows.size()) {
            rowPresses_[i] = rows[i].press;
            Fill(rows_[i], rows[i], static_cast<float>(i) * (kRowHeight + kRowGap));
        } else {
            rows_[i].object->SetActive(false);
        }
    }
    // The last row has no gap below it: three rows take 3 × 108 - 8 = 316.
    const float listHeight =
        rows.empty() ? kEmptyHeight : static_cast<float>(rows.size()) * (kRowHeight + kRowGap) - kRowGap;
    list_->GetComponent<UiRect>()->SetSize({kRowWidth, listHeight});
    PlaceActions(actions);
    const float actionsHeight =
        static_cast<float>(ActionLines(actions.size())) * (kButtonHeight + kActionGap);
    // Three rows and two actions give 290 + 316 + 48 + 160 + 136 + 56 = 1006. The parts must match
    // the offsets used in `Build` and `PlaceActions`, or the list would run into the buttons.
    card_->GetComponent<UiRect>()->SetSize(
        {kCardWidth, kListTop + listHeight + 48.0f + actionsHeight + kButtonHeight + kBottom});
    // Activated only once the content and sizes are final, and before the opening animation and
    // the back key are set up on it.
    root_->SetActive(true);
    ServiceWidgets::PlayOpening(*root_);
    BackKeyViews::Opened(*root_, [this] { Hide(); });
}

void RecordsPanel::Hide() {
    // Does nothing before the first `Show`. The callbacks stay in place until the next `Show`
    // replaces them.
    if (GameObject* root = root_.Get()) {
        root->SetActive(false);
    }
}

}  // namespace engine

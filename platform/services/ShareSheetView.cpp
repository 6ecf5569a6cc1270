/*
 * Shows the outcome of a share on one reusable card with up to three buttons. ShowPicture,
 * ShowFile and ShowLink each turn their arguments into a Card, and ShowCard builds the widgets if
 * needed, fills them, stores the two actions and opens the view. Button presses arrive in Press,
 * which runs the stored action or hides the card. The button callbacks and the back key handler
 * capture this object, so it must outlive the widgets.
 */
#include "platform/services/ShareSheetView.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/BackKeyViews.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/services/ServiceViewStyle.h"
#include "platform/services/ServiceWidgets.h"
#include "platform/system/FileSystem.h"
#include "platform/system/System.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiKit.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

namespace engine {

namespace {

constexpr float kCardWidth = 1000.0f;
constexpr float kButtonWidth = 306.0f;
// Leaves 14 units between buttons. Three of them span 2 * 320 + 306 = 946, which fits the
// 1000-wide card with 27 to spare on each side.
constexpr float kButtonStep = 320.0f;
// The share of a button's width its caption may take.
constexpr float kCaptionRoom = 0.86f;
constexpr float kTextWidth = 860.0f;
constexpr float kButtonHeight = 130.0f;

// A caption wider than its button sets the shown captions smaller, all alike, just enough to fit.
void FitCaptions(GameObject* const (&buttons)[3]) {
    const float size = ServiceViewStyle::Current().buttonTextSize;
    float scale = 1.0f;
    for (GameObject* button : buttons) {
        UiLabel* caption = ServiceWidgets::Caption(*button);
        // Back to full size before measuring, because an earlier card may have left the caption
        // shrunk and the scale is relative to the full size.
        caption->fontSize = size;
        // The huge width limit keeps the text from wrapping, so this is its width on a single
        // line.
        const float needed = caption->PreferredSize(1.0e6f).x;
        // Hidden buttons do not count. The room is 306 * 0.86 = 263.16, so a caption needing 300
        // gives a scale of about 0.877 and sets size 54 down to about 47.4.
        if (button->ActiveSelf() && needed > kButtonWidth * kCaptionRoom) {
            scale = std::min(scale, kButtonWidth * kCaptionRoom / needed);
        }
    }
    for (GameObject* button : buttons) {
        ServiceWidgets::Caption(*button)->fontSize = size * scale;
    }
}

// Where a shared file went, as the player reads it: the name, then its folder with the home folder
// as "~", so each fits on a line of the card.
std::string WhereSaved(const std::string& path) {
    std::string folder = FileSystem::ParentPath(path);
    const char* home = std::getenv("HOME");
    const std::string prefix = home != nullptr ? std::string(home) : std::string();
    // The size test skips an unset HOME and a bare "/". The last test demands a whole folder name:
    // with HOME "/home/al", "/home/al/shared" becomes "~/shared" but "/home/alice" stays as it is.
    if (prefix.size() > 1 && folder.compare(0, prefix.size(), prefix) == 0 &&
        (folder.size() == prefix.size() || folder[prefix.size()] == '/')) {
        folder = "~" + folder.substr(prefix.size());
    }
    const std::size_t slash = path.find_last_of('/');
    return "Saved as " + (slash == std::string::npos ? path : path.substr(slash + 1)) + " in " + folder;
}

}  // namespace

void ShareSheetView::Build() {
    const ServiceViewStyle& style = ServiceViewStyle::Current();
    GameObject* root = ServiceWidgets::Overlay("ShareSheet", ServiceWidgets::kPanelSortOrder);
    GameObject* dim = ServiceWidgets::Blocker(*root, style.dim);
    GameObject* card = UiKit::Node(*root, "ShareCard", {0.5f, 0.5f}, {0.0f, 0.0f}, {kCardWidth, 840.0f});
    ServiceWidgets::Card(*card, style.card, style.cornerRadius, style.shadowSize);
    ServiceWidgets::AddOpening(*card, *dim);
    GameObject* title = UiKit::Node(*card, "ShareTitle", {0.5f, 0.0f}, {0.0f, 64.0f}, {kTextWidth, 100.0f});
    title_ = UiKit::AddLabel(*title, "", style.font, style.titleSize, style.title);
    GameObject* text = UiKit::Node(*card, "ShareText", {0.5f, 0.0f}, {0.0f, 190.0f}, {kTextWidth, 400.0f});
    text_ = UiKit::AddLabel(*text, "", style.font, style.textSize * 0.8f, style.text);
    text_->wrap = true;
    text_->verticalAlign = VerticalAlign::Top;
    const char* names[3] = {"ShareCopy", "ShareOpen", "ShareClose"};
    const char* captions[3] = {"Copy", "Open", "Close"};
    // The index doubles as the Action value, so both arrays must keep the enum's order: Copy,
    // Open, Close. (i - 1) places the buttons at -320, 0 and 320 around the card's centre.
    for (int i = 0; i < 3; ++i) {
        const auto action = static_cast<Action>(i);
        UiButton* button = ServiceWidgets::Button(
            *card, names[i], {0.5f, 1.0f}, {(i - 1) * kButtonStep, -56.0f}, {kButtonWidth, kButtonHeight},
            captions[i], i == 2 ? style.muted : style.accent, style, [this, action] { Press(action); });
        buttons_[i] = &button->GetGameObject();
    }
    card_ = card;
    root_ = root;
}

void ShareSheetView::ShowCard(Card card) {
    if (!Runtime::HasCurrent()) {
        return;
    }
    // An existing card is reused, so everything that differs between cards must be set again
    // below.
    if (!root_) {
        Build();
    }
    title_->SetText(card.title);
    text_->SetText(card.text);
    ServiceWidgets::Caption(*buttons_[1])->SetText(card.openCaption);

    // Replaces the previous card's actions; an empty function clears the old one, which also hides
    // its button.
    copy_ = std::move(card.copy);
    open_ = std::move(card.open);
    // A button without an action is left out.
    buttons_[0]->SetActive(static_cast<bool>(copy_));
    buttons_[1]->SetActive(static_cast<bool>(open_));
    // Needs the new caption and the active flags from above, since it measures the text and
    // ignores hidden buttons.
    FitCaptions(buttons_);
    root_->SetActive(true);
    ServiceWidgets::PlayOpening(*root_);
    BackKeyViews::Opened(*root_, [this] { Hide(); });
}

namespace {

// The closure holds its own copy of the text, as the press comes long after the caller's string
// may be gone. SDL's clipboard belongs to the video subsystem, so without it a press does nothing.
std::function<void()> CopyToClipboard(const std::string& text) {
    return [text] {
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            SDL_SetClipboardText(text.c_str());
        }
    };
}

}  // namespace

void ShareSheetView::ShowPicture(const std::string& path, const std::string& message,
                                 const std::string& error) {
    // Our own share folder, never a path from outside; the URL filter takes web links only.
    const std::string folder = FileSystem::ParentPath(path);
    // An error takes the place of both the location and the message on the card, while Copy still
    // copies the message.
    ShowCard({"Picture shared", error.empty() ? WhereSaved(path) + "\n\n" + message : error, "Open folder",
              CopyToClipboard(message), [folder] { SDL_OpenURL(("file://" + folder).c_str()); }});
}

void ShareSheetView::ShowFile(const std::string& path, const std::string& message, const std::string& note,
                              const std::string& error) {
    const std::string folder = FileSystem::ParentPath(path);
    // The blank line goes with the note, so a file without a note starts directly with where it
    // was saved.
    const std::string said = note.empty() ? "" : note + "\n\n";
    ShowCard({error.empty() ? "GIF saved" : "GIF not shared",
              error.empty() ? said + WhereSaved(path) + "\n\n" + message : error, "Open folder",
              CopyToClipboard(message), [folder] { SDL_OpenURL(("file://" + folder).c_str()); }});
}

void ShareSheetView::ShowLink(const std::string& url) {
    ShowCard({"Link shared", url, "Open", CopyToClipboard(url), [url] { System::OpenURL(url); }});
}

void ShareSheetView::Hide() {
    // Before the first card there is no root, and hiding is then a no-op.
    if (GameObject* root = root_.Get()) {
        root->SetActive(false);
    }
}

bool ShareSheetView::IsShown() const {
    return root_ && root_->ActiveSelf();
}

std::string ShareSheetView::Text() const {
    // IsShown comes first because text_ is a plain pointer to a widget under the root; it is only
    // followed while root_ is valid.
    return IsShown() && text_ != nullptr ? text_->Text() : "";
}

GameObject* ShareSheetView::Button(Action action) const {
    // On a shown card this can still return an inactive button, namely Copy or Open when the card
    // has no action for it.
    return IsShown() ? buttons_[static_cast<int>(action)] : nullptr;
}

// Copy and Open leave the card up; only Close hides it. The stored actions are tested first
// because calling an empty std::function throws.
void ShareSheetView::Press(Action action) {
    switch (action) {
        case Action::Copy:
            if (copy_) {
                copy_();
            }
            break;
        case Action::Open:
            if (open_) {
                open_();
            }
            break;
        case Action::Close:
            Hide();
            break;
    }
}

}  // namespace engine

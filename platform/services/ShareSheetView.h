#pragma once

#include <functional>
#include <string>

#include "platform/core/Object.h"

namespace engine {

class GameObject;
class UiLabel;

/// The desktop share sheet as an in-game card over the screens: for a picture the saved file and
/// the message with "Copy" (the message to the clipboard) and "Open folder"; for a link the
/// address with "Copy" and "Open" (through the URL filter). "Close" hides it. The web's sheet shows
/// its outcome on the same card with actions of its own (`ShowCard`).
class ShareSheetView {
public:
    enum class Action { Copy, Open, Close };

    /// A card of any sheet: its texts and what Copy and the second button do.
    struct Card {
        std::string title;
        std::string text;
        std::string openCaption;
        std::function<void()> copy;
        std::function<void()> open;
    };

    /// Shows a shared picture: where it was saved, and its message (or why it was not saved).
    void ShowPicture(const std::string& path, const std::string& message, const std::string& error);
    /// Shows a shared file (a GIF): `note` (why the file and not a link), where it is, and its message
    /// (or why it could not be shared), with "Copy" and "Open folder".
    void ShowFile(const std::string& path, const std::string& message, const std::string& note,
                  const std::string& error);
    /// Shows a shared link.
    void ShowLink(const std::string& url);
    /// Shows `card` (the web's sheet tells its outcome with it); Copy and the second button only
    /// where they have an action.
    void ShowCard(Card card);
    void Hide();
    bool IsShown() const;
    /// What the card shows as its text.
    std::string Text() const;

    /// The button of `action` (null when hidden); for tests and the bot.
    GameObject* Button(Action action) const;

private:
    void Build();
    void Press(Action action);

    Ref<GameObject> root_;
    GameObject* card_ = nullptr;
    UiLabel* title_ = nullptr;
    UiLabel* text_ = nullptr;
    GameObject* buttons_[3] = {};
    std::function<void()> copy_;
    std::function<void()> open_;
};

}  // namespace engine

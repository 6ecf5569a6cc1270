#pragma once

#include <string>

#include "platform/core/Object.h"

namespace engine {

class GameObject;
class UiLabel;

/// The desktop share sheet as an in-game card over the screens: for a picture the saved file and
/// the message with "Copy" (the message to the clipboard) and "Open folder"; for a link the
/// address with "Copy" and "Open" (through the URL filter). "Close" hides it.
class ShareSheetView {
public:
    enum class Action { Copy, Open, Close };

    /// Shows a shared picture: where it was saved, and its message (or why it was not saved).
    void ShowPicture(const std::string& path, const std::string& message, const std::string& error);
    /// Shows a shared link.
    void ShowLink(const std::string& url);
    void Hide();
    bool IsShown() const;
    /// What the card shows as its text.
    std::string Text() const;

    /// The button of `action` (null when hidden); for tests and the bot.
    GameObject* Button(Action action) const;

private:
    void Show(const std::string& title, const std::string& text, const std::string& openCaption);
    void Build();
    void Press(Action action);

    Ref<GameObject> root_;
    GameObject* card_ = nullptr;
    UiLabel* title_ = nullptr;
    UiLabel* text_ = nullptr;
    GameObject* buttons_[3] = {};
    std::string copy_;
    std::string open_;
    bool openIsFolder_ = false;
};

}  // namespace engine

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class GameObject;
class UiLabel;

/// The in-game dialog behind DesktopAlerts, built once per runtime and reused: a dim that takes every
/// press ("AlertDialogDim"), a rounded card ("AlertCard") with title, message and one or two buttons
/// named "AlertButton0" and "AlertButton1".
class AlertDialog {
public:
    /// Shows the dialog in the current runtime with these texts; `onPress(i)` runs when button i is
    /// clicked. Without a current runtime nothing is drawn.
    void Show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
              std::function<void(int)> onPress);
    void Hide();

private:
    void Build();
    void Press(int index);

    Ref<GameObject> root_;
    Ref<GameObject> card_;
    Ref<UiLabel> title_;
    Ref<UiLabel> message_;
    Ref<GameObject> buttons_[2];
    unsigned styleGeneration_ = 0;
    std::function<void(int)> onPress_;
};

}  // namespace engine

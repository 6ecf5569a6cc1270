#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace engine {
class AlertHandle;
}

/// The back key's release (Escape on the desktop): closes the newest open view (see
/// engine::BackKeyViews) or, with none open, asks before the game quits with a two-button alert, one
/// at a time; the first button quits, the second only closes it.
class AndroidBackButtonHandler : public engine::ComponentOf<AndroidBackButtonHandler> {
public:
    /// Dialog title.
    std::string title = "Exit Game";
    /// Dialog message.
    std::string message = "Are you sure you want to exit?";
    /// Label of the first button, which quits.
    std::string yesButton = "Yes";
    /// Label of the second button, which only closes the dialog.
    std::string noButton = "No";

    void Update() override;

private:
    std::shared_ptr<engine::AlertHandle> prompt_;
};

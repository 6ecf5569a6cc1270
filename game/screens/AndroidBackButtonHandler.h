#pragma once

#include <string>

#include "platform/core/Component.h"

/// Asks before the game quits: the back key's release (Escape on the desktop) opens a two-button alert
/// on every screen; the first button quits, the second only closes it.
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
};

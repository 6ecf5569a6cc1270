#include "game/screens/AndroidBackButtonHandler.h"

#include "platform/core/BackKeyViews.h"
#include "platform/core/Input.h"
#include "platform/services/Alerts.h"
#include "platform/store/Settings.h"
#include "platform/system/System.h"

void AndroidBackButtonHandler::Update() {
    if (!engine::Input::GetBackKeyUp()) {
        return;
    }
    // As a phone's back does: an open panel or card closes first, and the prompt is asked once.
    if (engine::BackKeyViews::CloseNewest() || (prompt_ && prompt_->IsOpen())) {
        return;
    }
    prompt_ = engine::Alerts::Current().ShowTwoButtonsAlert(title, message, yesButton, noButton);
    if (!prompt_) {
        return;
    }
    prompt_->OnComplete([](int buttonIndex) {
        if (buttonIndex != 0) {
            return;
        }
        // A phone may end the process as soon as it is asked to quit: make every write durable first.
        engine::Settings::Save();
        engine::System::Quit();
    });
}

#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/AlertDialog.h"
#include "platform/services/Alerts.h"

namespace engine {

/// Alerts as in-game modal dialogs (see AlertDialog) in the current runtime. Requests queue up: the oldest
/// open alert is on screen, and the next one comes up when a button of it is pressed, so no alert and
/// no completion is ever lost. Completions run inside the click of the dialog's button (the frame's
/// input phase), never inside a Show call.
class DesktopAlerts : public Alerts {
public:
    /// One alert as asked for.
    struct Request {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
        std::shared_ptr<AlertHandle> handle;
    };

    std::shared_ptr<AlertHandle> ShowOneButtonAlert(const std::string& title, const std::string& message,
                                                    const std::string& button) override;
    std::shared_ptr<AlertHandle> ShowTwoButtonsAlert(const std::string& title, const std::string& message,
                                                     const std::string& button0,
                                                     const std::string& button1) override;

    /// The alert on screen, or null.
    const Request* Showing() const { return queue_.empty() ? nullptr : &queue_.front(); }
    /// Alerts waiting behind the one on screen.
    std::size_t WaitingCount() const { return queue_.empty() ? 0 : queue_.size() - 1; }
    /// What a press on button `index` of the dialog on screen does: closes it, brings up the next one
    /// and completes its handle with `index`. Ignored when nothing is open or `index` is no button.
    void Press(int index);
    /// Closes every alert without completing it (shutting down, tests).
    void Clear();

    /// The built-in instance that Alerts::Current() returns unless Use set another.
    static DesktopAlerts& Default();

private:
    std::shared_ptr<AlertHandle> Enqueue(Request request);
    void ShowFront();

    std::deque<Request> queue_;
    AlertDialog dialog_;
};

}  // namespace engine

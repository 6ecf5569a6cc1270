/*
 * Shows alerts one at a time from a first-in, first-out queue whose front entry is the one on
 * screen. A request gets its handle on entering the queue, and a click comes back through Press,
 * which pops the front, shows the next alert and only then completes the handle.
 */
#include "platform/services/DesktopAlerts.h"

#include "platform/core/StaticState.h"

namespace engine {

DesktopAlerts& DesktopAlerts::Default() {
    static DesktopAlerts alerts;
    // A local static, so the clearing callback is registered once however often Default is called.
    static const bool registered = [] {
        StaticState::Register([] { alerts.Clear(); });
        return true;
    }();
    (void)registered;
    return alerts;
}

std::shared_ptr<AlertHandle> DesktopAlerts::ShowOneButtonAlert(const std::string& title,
                                                               const std::string& message,
                                                               const std::string& button) {
    return Enqueue(Request{title, message, {button}, nullptr});
}

std::shared_ptr<AlertHandle> DesktopAlerts::ShowTwoButtonsAlert(const std::string& title,
                                                                const std::string& message,
                                                                const std::string& button0,
                                                                const std::string& button1) {
    return Enqueue(Request{title, message, {button0, button1}, nullptr});
}

std::shared_ptr<AlertHandle> DesktopAlerts::Enqueue(Request request) {
    request.handle = std::make_shared<AlertHandle>();
    std::shared_ptr<AlertHandle> handle = request.handle;
    queue_.push_back(std::move(request));
    // A size of 1 means nothing was open before, so this alert goes up at once; otherwise the
    // dialog belongs to an older alert and Press reaches this one later.
    if (queue_.size() == 1) {
        ShowFront();
    }
    return handle;
}

void DesktopAlerts::Press(int index) {
    if (queue_.empty() || index < 0 || index >= static_cast<int>(queue_.front().buttons.size())) {
        return;
    }
    // Off the queue before the handler runs, so an alert it asks for lines up behind the others.
    std::shared_ptr<AlertHandle> handle = queue_.front().handle;
    // This destroys the front request; the handle copied above keeps the caller's object alive for
    // Complete.
    queue_.pop_front();
    ShowFront();
    handle->Complete(index);
}

void DesktopAlerts::Clear() {
    queue_.clear();
    dialog_.Hide();
}

void DesktopAlerts::ShowFront() {
    if (queue_.empty()) {
        dialog_.Hide();
        return;
    }
    const Request& front = queue_.front();
    dialog_.Show(front.title, front.message, front.buttons, [this](int index) { Press(index); });
}

}  // namespace engine

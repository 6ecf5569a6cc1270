/*
 * Delivers a button press to an alert's handlers, whether they were added before or after it, and
 * selects the alerts in use, with the desktop ones as the fallback.
 */
#include "platform/services/Alerts.h"

#include "platform/core/Seam.h"
#include "platform/services/DesktopAlerts.h"

namespace engine {
namespace {
Seam<Alerts> seam{[]() -> Alerts& { return DesktopAlerts::Default(); }};
}  // namespace

void AlertHandle::OnComplete(std::function<void(int buttonIndex)> handler) {
    if (!handler) {
        return;
    }
    if (pressed_.has_value()) {
        handler(*pressed_);
        return;
    }
    handlers_.push_back(std::move(handler));
}

void AlertHandle::Complete(int buttonIndex) {
    if (pressed_.has_value()) {
        return;
    }
    pressed_ = buttonIndex;
    // With pressed_ set and the list moved out, a handler that calls OnComplete runs its addition
    // at once and leaves this loop's list alone.
    std::vector<std::function<void(int)>> handlers;
    handlers.swap(handlers_);
    for (auto& handler : handlers) {
        handler(buttonIndex);
    }
}

Alerts& Alerts::Current() {
    return seam.Current();
}

void Alerts::Use(Alerts* alerts) {
    seam.Use(alerts);
}

}  // namespace engine

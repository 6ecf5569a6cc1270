#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// One alert that was asked for: open until a button of it is pressed.
class AlertHandle {
public:
    /// Called once, on the main thread, with the pressed button's index (0 = first button). A handler
    /// added after the alert completed is called at once with that index.
    void OnComplete(std::function<void(int buttonIndex)> handler);
    /// True until a button has been pressed.
    bool IsOpen() const { return !pressed_.has_value(); }

    /// For the implementation: the button `buttonIndex` was pressed; later calls are ignored.
    void Complete(int buttonIndex);

private:
    std::optional<int> pressed_;
    std::vector<std::function<void(int)>> handlers_;
};

/// Native one- and two-button alert dialogs. The desktop ones are in-game modal dialogs (see
/// DesktopAlerts); a request made while one is open waits until the open ones before it are closed.
class Alerts {
public:
    virtual ~Alerts() = default;

    /// An alert with one button (index 0); null if none can be shown.
    virtual std::shared_ptr<AlertHandle> ShowOneButtonAlert(const std::string& title,
                                                            const std::string& message,
                                                            const std::string& button) = 0;
    /// An alert with two buttons (indices 0 and 1, in this order); null if none can be shown.
    virtual std::shared_ptr<AlertHandle> ShowTwoButtonsAlert(const std::string& title,
                                                             const std::string& message,
                                                             const std::string& button0,
                                                             const std::string& button1) = 0;

    /// The alerts in use (the desktop ones unless `Use` set others).
    static Alerts& Current();
    /// Replaces the alerts; null goes back to the desktop ones. Not owned.
    static void Use(Alerts* alerts);
};

}  // namespace engine

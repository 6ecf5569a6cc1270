#pragma once

#include "platform/services/MobileServices.h"

namespace engine {

/// Desktop stand-in: nothing to start, but it keeps count of what the game asked for.
class DesktopMobileServices : public MobileServices {
public:
    bool IsRuntimeInitialized() const override { return runtimeInitializations_ > 0; }
    void InitializeRuntime() override { ++runtimeInitializations_; }
    void InitializeNotifications() override { ++notificationInitializations_; }

    int RuntimeInitializations() const { return runtimeInitializations_; }
    int NotificationInitializations() const { return notificationInitializations_; }

private:
    int runtimeInitializations_ = 0;
    int notificationInitializations_ = 0;
};

}  // namespace engine

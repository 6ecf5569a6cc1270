#pragma once

namespace engine {

/// The mobile-services runtime the game starts at launch. Phones put the store's
/// services behind it; the desktop build records what was asked of it.
class MobileServices {
public:
    virtual ~MobileServices() = default;

    virtual bool IsRuntimeInitialized() const = 0;
    virtual void InitializeRuntime() = 0;
    virtual void InitializeNotifications() = 0;

    /// The services in use (the desktop ones unless `Use` set others).
    static MobileServices& Current();
    /// Replaces the services; null goes back to the desktop ones. Not owned.
    static void Use(MobileServices* services);
};

}  // namespace engine

#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/system/Clock.h"
#include "platform/system/RuntimePlatform.h"
#include "platform/system/UrlOpener.h"

namespace engine {

/// Process-wide access to the clock, address opening, the platform's identity and quitting.
class System {
public:
    /// The clock behind DateTime::Now and UtcNow.
    static Clock& GetClock();
    /// Uses `clock` (not owned) from now on; nullptr goes back to the real system clock.
    static void SetClock(Clock* clock);

    /// Uses `opener` (not owned) from now on; nullptr goes back to the desktop opener.
    static void SetUrlOpener(UrlOpener* opener);
    /// Hands `url` to the opener if IsOpenableUrl allows it; otherwise refuses it, logging once per scheme.
    static void OpenURL(const std::string& url);

    /// The platform built for, unless overridden.
    static RuntimePlatform Platform();
    /// Makes Platform() report `platform`; nullopt goes back to the built-for platform.
    static void SetPlatformOverride(std::optional<RuntimePlatform> platform);

    /// Called by Quit(), e.g. to end the main loop.
    static void SetQuitHandler(std::function<void()> handler);
    /// Asks the application to end: marks the request and calls the quit handler if one is set.
    static void Quit();
    /// True once Quit() has been called.
    static bool QuitRequested();
};

}  // namespace engine

/*
 * Keeps what the rest of the program asks of its surroundings (time, address opening, platform,
 * quitting) in one lazily built state object, where a replacement can be set for each. An address
 * must pass IsOpenableUrl before the current opener sees it. Quitting is a flag that can be polled
 * plus an optional callback.
 */
#include "platform/system/System.h"

#include <cstdio>
#include <set>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "platform/core/Seam.h"
#include "platform/system/OpenableUrl.h"
#include "platform/system/SdlUrlOpener.h"
#include "platform/system/SystemClock.h"

namespace engine {
namespace {

Clock& RealClock() {
    static SystemClock clock;
    return clock;
}

UrlOpener& DesktopOpener() {
    static SdlUrlOpener opener;
    return opener;
}

struct SystemState {
    Seam<Clock> clock{&RealClock};
    Seam<UrlOpener> opener{&DesktopOpener};
    // Schemes already reported. The empty string is an entry too, so addresses without a scheme
    // share one log line.
    std::set<std::string> refusedSchemes;
    Static<std::optional<RuntimePlatform>> platformOverride;
    Static<std::function<void()>> quitHandler;
    Static<bool> quitRequested{false};
};

// Built on the first call, so it is ready even for a caller that runs during another file's static
// initialization.
SystemState& State() {
    static SystemState state;
    return state;
}

constexpr RuntimePlatform BuiltForPlatform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return RuntimePlatform::IPhonePlayer;
#else
    return RuntimePlatform::OtherPlatform;
#endif
}

}  // namespace

Clock& System::GetClock() {
    return State().clock.Current();
}

void System::SetClock(Clock* clock) {
    State().clock.Use(clock);
}

void System::SetUrlOpener(UrlOpener* opener) {
    State().opener.Use(opener);
}

void System::OpenURL(const std::string& url) {
    if (IsOpenableUrl(url)) {
        State().opener.Current().Open(url);
        return;
    }
    const std::string scheme = UrlScheme(url);
    // insert().second is true only for a new entry: two "ftp" addresses log once, and a "file"
    // address after them logs again.
    if (State().refusedSchemes.insert(scheme).second) {
        if (scheme.empty()) {
            std::fprintf(stderr, "system: refused to open an address without a known scheme\n");
        } else {
            std::fprintf(stderr, "system: refused to open a '%s' address\n", scheme.c_str());
        }
    }
}

RuntimePlatform System::Platform() {
    return State().platformOverride.Get().value_or(BuiltForPlatform());
}

void System::SetPlatformOverride(std::optional<RuntimePlatform> platform) {
    State().platformOverride = platform;
}

void System::SetQuitHandler(std::function<void()> handler) {
    State().quitHandler = std::move(handler);
}

void System::Quit() {
    // Set before the handler runs, so a handler that asks QuitRequested() gets true, and the
    // request stands without a handler.
    State().quitRequested = true;
    if (State().quitHandler.Get()) {
        State().quitHandler.Get()();
    }
}

bool System::QuitRequested() {
    return State().quitRequested;
}

}  // namespace engine

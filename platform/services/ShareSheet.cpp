#include "platform/services/ShareSheet.h"

// The one place that picks the platform's share sheet.
#ifdef __EMSCRIPTEN__
#include "platform/services/WebShareSheet.h"
#else
#include "platform/services/DesktopShareSheet.h"
#endif

namespace engine {

namespace {

ShareSheet* active = nullptr;

ShareSheet& PlatformSheet() {
#ifdef __EMSCRIPTEN__
    return WebShareSheet::Default();
#else
    return DesktopShareSheet::Default();
#endif
}

}  // namespace

ShareSheet& ShareSheet::Current() {
    return active != nullptr ? *active : PlatformSheet();
}

void ShareSheet::Use(ShareSheet* sheet) {
    active = sheet;
}

}  // namespace engine

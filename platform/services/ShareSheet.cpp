#include "platform/services/ShareSheet.h"

#include "platform/core/Seam.h"

// The one place that picks the platform's share sheet.
#ifdef __EMSCRIPTEN__
#include "platform/services/WebShareSheet.h"
#else
#include "platform/services/DesktopShareSheet.h"
#endif

namespace engine {

namespace {

ShareSheet& PlatformSheet() {
#ifdef __EMSCRIPTEN__
    return WebShareSheet::Default();
#else
    return DesktopShareSheet::Default();
#endif
}

Seam<ShareSheet> seam{&PlatformSheet};

}  // namespace

ShareSheet& ShareSheet::Current() {
    return seam.Current();
}

void ShareSheet::Use(ShareSheet* sheet) {
    seam.Use(sheet);
}

}  // namespace engine

#include "platform/services/ShareSheet.h"

#include "platform/services/DesktopShareSheet.h"

namespace engine {

namespace {
ShareSheet* active = nullptr;
}  // namespace

ShareSheet& ShareSheet::Current() {
    return active != nullptr ? *active : DesktopShareSheet::Default();
}

void ShareSheet::Use(ShareSheet* sheet) {
    active = sheet;
}

}  // namespace engine

/*
 * Holds the one access point to the mobile services: a desktop implementation, built on first use,
 * answers until `Use` sets another or null restores it.
 */
#include "platform/services/MobileServices.h"

#include "platform/core/Seam.h"
#include "platform/services/DesktopMobileServices.h"

namespace engine {

namespace {
Seam<MobileServices> seam{[]() -> MobileServices& {
    static DesktopMobileServices desktop;
    return desktop;
}};
}  // namespace

MobileServices& MobileServices::Current() {
    return seam.Current();
}

void MobileServices::Use(MobileServices* services) {
    seam.Use(services);
}

}  // namespace engine

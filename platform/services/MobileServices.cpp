/*
 * Hands out the services set by Use, or else a desktop instance built on the first call to
 * Current.
 */
#include "platform/services/MobileServices.h"

#include "platform/services/DesktopMobileServices.h"

namespace engine {

namespace {
MobileServices* active = nullptr;
}  // namespace

MobileServices& MobileServices::Current() {
    static DesktopMobileServices desktop;
    return active != nullptr ? *active : desktop;
}

void MobileServices::Use(MobileServices* services) {
    active = services;
}

}  // namespace engine

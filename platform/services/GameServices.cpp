/*
 * Holds the process-wide choice of game services; a null pointer selects the desktop instance,
 * created on first use.
 */
#include "platform/services/GameServices.h"

#include "platform/services/DesktopGameServices.h"

namespace engine {
namespace {
GameServices* active = nullptr;
}  // namespace

GameServices& GameServices::Current() {
    return active != nullptr ? *active : DesktopGameServices::Default();
}

void GameServices::Use(GameServices* services) {
    active = services;
}

}  // namespace engine

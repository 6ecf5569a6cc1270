#include "platform/services/GameServices.h"

#include "platform/core/Seam.h"
#include "platform/services/DesktopGameServices.h"

namespace engine {
namespace {
Seam<GameServices> seam{[]() -> GameServices& { return DesktopGameServices::Default(); }};
}  // namespace

GameServices& GameServices::Current() {
    return seam.Current();
}

void GameServices::Use(GameServices* services) {
    seam.Use(services);
}

}  // namespace engine

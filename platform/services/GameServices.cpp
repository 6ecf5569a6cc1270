/*
 * Keeps track of which game services are in use, falling back to DesktopGameServices, and gives
 * the default answer to a rename.
 */
#include "platform/services/GameServices.h"

#include "platform/core/Seam.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/tasks/MainThreadQueue.h"

namespace engine {
namespace {
Seam<GameServices> seam{[]() -> GameServices& { return DesktopGameServices::Default(); }};
}  // namespace

GameServices& GameServices::Current() {
    return seam.Current();
}

void GameServices::RenamePlayer(const std::string&, std::function<void(const std::string& error)> done) {
    MainThreadQueue::EnsureDrained();
    // The refusal goes through the queue, so `done` does not run inside the caller's own call.
    MainThreadQueue::Post([done = std::move(done)] { done("Names are for playing online"); });
}

void GameServices::Use(GameServices* services) {
    seam.Use(services);
}

}  // namespace engine

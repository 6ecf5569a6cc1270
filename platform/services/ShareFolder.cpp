#include "platform/services/ShareFolder.h"

#include <cstdio>

#include "platform/core/StaticState.h"
#include "platform/store/DataFolder.h"
#include "platform/system/FileSystem.h"

namespace engine {

namespace {
Static<std::string> dataFolder;
}  // namespace

void ShareFolder::SetDataFolder(const std::string& folder) {
    dataFolder = folder;
}

std::string ShareFolder::Ensure() {
    const std::string base = dataFolder.Get().empty() ? DataFolder::Resolve("") : dataFolder.Get();
    const std::string folder = base + "/shared";
    if (!FileSystem::CreateDirectories(folder)) {
        // Writes into it then fail with their own reason, which the player is shown.
        std::fprintf(stderr, "share: %s\n", FileSystem::LastError().c_str());
    }
    return folder;
}

std::string ShareFolder::PathFor(const std::string& name) {
    return Ensure() + "/" + name;
}

}  // namespace engine

#pragma once

#include <string>

namespace engine {

/// The folder that shared and exported files go to: `shared/` in the game's data folder.
class ShareFolder {
public:
    /// Sets the data folder whose `shared/` is used (the app does at start).
    static void SetDataFolder(const std::string& dataFolder);
    /// The folder, created if missing (one log line if it cannot be made; writes into it then fail).
    static std::string Ensure();
    /// `Ensure()` + "/" + name.
    static std::string PathFor(const std::string& name);
};

}  // namespace engine

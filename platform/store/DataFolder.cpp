/*
 * Builds the data folder's path from the caller's override, then the environment, then the user
 * database; it only forms a string and creates nothing on disk.
 */
#include "platform/store/DataFolder.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace engine {
namespace {

// An unset variable reads as an empty string, since std::string cannot be built from getenv's
// null.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (home.empty()) {
        if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
            home = user->pw_dir;
        }
    }
    // With no home at all the result is relative: ./.local/share/blockhop.
    return home.empty() ? "." : home;
}

}  // namespace

std::string DataFolder::Resolve(const std::string& overrideDir) {
    if (!overrideDir.empty()) {
        return overrideDir;
    }
    // The base-directory rules ignore a relative XDG_DATA_HOME.
    const std::string xdg = Environment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') {
        return xdg + "/blockhop";
    }
    return HomeFolder() + "/.local/share/blockhop";
}

}  // namespace engine

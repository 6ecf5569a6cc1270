#pragma once

#include <string>

namespace engine {

/// Where the game keeps its files on this machine.
class DataFolder {
public:
    /// File name of the settings store inside the data folder.
    static constexpr const char* kStoreFileName = "settings.db";

    /// `overrideDir` if given, else `$XDG_DATA_HOME/blockhop`, else `$HOME/.local/share/blockhop`
    /// (the home folder taken from the user database when HOME is unset).
    static std::string Resolve(const std::string& overrideDir);
};

}  // namespace engine

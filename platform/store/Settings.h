#pragma once

#include <string>

#include "platform/store/SettingsStore.h"

namespace engine {

/// The process-wide settings store the game reads and writes. Until Use() is given one, an in-memory
/// store stands in, so game code always has somewhere to keep its settings.
class Settings {
public:
    /// Puts `store` (not owned; it must outlive its use here) behind the facade; nullptr goes back to the
    /// in-memory stand-in.
    static void Use(SettingsStore* store);
    /// The store behind the facade.
    static SettingsStore& Current();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    /// Makes every write so far durable against power loss.
    static void Save();
};

}  // namespace engine

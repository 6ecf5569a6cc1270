/*
 * Forwards each static settings call to the store current at that moment, looked up afresh every
 * time, so a store swapped in through Use() serves the next call.
 */
#include "platform/store/Settings.h"

#include "platform/core/Seam.h"

namespace engine {
namespace {

// No database stands behind this store: entries live in its map only, and Save() succeeds without
// touching a disk.
SettingsStore& StandIn() {
    static const std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    return *store;
}

// Made on first use: game code may reach the settings from another file's static objects.
Seam<SettingsStore>& Installed() {
    static Seam<SettingsStore> seam{&StandIn};
    return seam;
}

}  // namespace

void Settings::Use(SettingsStore* store) {
    Installed().Use(store);
}

SettingsStore& Settings::Current() {
    return Installed().Current();
}

// Also yields `defaultValue` when the key holds a string or a number outside the range of int.
int Settings::GetInt(const std::string& key, int defaultValue) {
    return Current().GetInt(key, defaultValue);
}

void Settings::SetInt(const std::string& key, int value) {
    Current().SetInt(key, value);
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
    return Current().GetString(key, defaultValue);
}

void Settings::SetString(const std::string& key, const std::string& value) {
    Current().SetString(key, value);
}

bool Settings::HasKey(const std::string& key) {
    return Current().HasKey(key);
}

void Settings::DeleteKey(const std::string& key) {
    Current().DeleteKey(key);
}

// Drops writes still waiting to reach the file too, so none of them brings an entry back.
void Settings::DeleteAll() {
    Current().DeleteAll();
}

void Settings::Save() {
    Current().Save();
}

}  // namespace engine

/*
 * Forwards each call to one process-wide store, either the one given to Use() or an in-memory one.
 * Current() looks the pointer up every time, so a new store takes effect at the next call. Entries
 * are not carried over between stores.
 */
#include "platform/store/PlayerPrefs.h"

namespace engine {
namespace {

SettingsStore*& Installed() {
    static SettingsStore* store = nullptr;
    return store;
}

SettingsStore& StandIn() {
    static const std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    return *store;
}

}  // namespace

void PlayerPrefs::Use(SettingsStore* store) {
    Installed() = store;
}

SettingsStore& PlayerPrefs::Current() {
    return Installed() != nullptr ? *Installed() : StandIn();
}

// The default also comes back when the key holds a string or a number outside int's range.
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Current().GetInt(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Current().SetInt(key, value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Current().GetString(key, defaultValue);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Current().SetString(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return Current().HasKey(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Current().DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
    Current().DeleteAll();
}

void PlayerPrefs::Save() {
    Current().Save();
}

}  // namespace engine

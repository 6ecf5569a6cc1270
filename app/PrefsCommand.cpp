#include "app/PrefsCommand.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ostream>

#include "app/CommandLine.h"
#include "platform/store/DataFolder.h"
#include "platform/store/SettingsStore.h"

namespace {

bool ReadsAsInt(const std::string& text, int& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < INT_MIN || parsed > INT_MAX) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

void Print(std::ostream& out, const engine::SettingsStore::Entry& entry) {
    out << entry.key << '=';
    if (entry.isInt) {
        out << entry.intValue;
    } else {
        out << entry.stringValue;
    }
    out << '\n';
}

}  // namespace

int RunPrefsCommand(const Options& options, std::ostream& out, std::ostream& err) {
    const std::string folder = engine::DataFolder::Resolve(options.dataDir);
    auto store = engine::SettingsStore::Open(folder + "/" + engine::DataFolder::kStoreFileName);
    if (!store) {
        err << "prefs: could not open the settings in " << folder << '\n';
        return 1;
    }
    const std::string& verb = options.prefsArgs[0];
    if (verb == "list") {
        for (const auto& entry : store->List()) {
            Print(out, entry);
        }
        return 0;
    }
    const std::string& key = options.prefsArgs[1];
    if (verb == "get") {
        for (const auto& entry : store->List()) {
            if (entry.key == key) {
                Print(out, entry);
                return 0;
            }
        }
        err << "prefs: no entry '" << key << "'\n";
        return 1;
    }
    if (verb == "delete") {
        if (!store->HasKey(key)) {
            err << "prefs: no entry '" << key << "'\n";
            return 1;
        }
        store->DeleteKey(key);
        store->Save();
        return 0;
    }
    const std::string& value = options.prefsArgs[2];
    int number = 0;
    if (!options.prefsForceString && ReadsAsInt(value, number)) {
        store->SetInt(key, number);
    } else {
        store->SetString(key, value);
    }
    store->Save();
    return 0;
}

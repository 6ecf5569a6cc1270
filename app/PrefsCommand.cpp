/*
 * Runs one settings command on the store file in the data folder and returns an exit code: 0 when
 * done, 2 when `Set` refuses a value, 1 for other failures. `list` and `get` go through `Read`,
 * which claims no lock here. Other verbs claim the folder, open the store, change it and save it,
 * in that order, and any failure returns before the save. Printed keys and texts pass through
 * `Quoted`, which asks `PrintableSequence` how many bytes it may copy unchanged.
 */
#include "app/PrefsCommand.h"

#include <climits>
#include <cstdio>
#include <ostream>

#include "app/CommandLine.h"
#include "platform/store/DataFolder.h"
#include "platform/store/FolderLock.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/FileSystem.h"

namespace {

// A key prints bare when it cannot be mistaken for anything else in a `KEY=VALUE` line.
bool IsPlainKey(const std::string& key) {
    if (key.empty()) {
        return false;
    }
    for (const char c : key) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '.' || c == '-';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// Length of the valid, printable UTF-8 sequence at `at`, or 0 (control characters, C1 codes, bad bytes).
std::size_t PrintableSequence(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead >= 0x20 && lead < 0x7f) {
        return 1;
    }
    // The lead byte gives the length. 0x80 to 0xc1 and 0xf5 upwards cannot start a valid sequence,
    // so they get 0. The size test below keeps the loop from reading past the end of a text cut
    // short.
    const std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                               : lead >= 0xe0 && lead <= 0xef ? 3
                               : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                              : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    // Keeps the lead byte's payload bits, then each following byte adds six. For 0xc3 0xa9 the
    // mask is 0x1f, which leaves 3, and 3 * 64 + 0x29 gives 0xe9.
    unsigned long code = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(at + i) & 0x3f);
    }
    // Indexed by length: a code below its entry was written with more bytes than it needs, as 0xe0
    // 0x80 0x80 is for 0. Surrogates are refused too.
    const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = code >= smallest[length] && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff);
    // Codes 0x80 to 0x9f are well-formed but are control codes, so they also give 0 and end up
    // escaped.
    return valid && code >= 0xa0 ? length : 0;
}

// In double quotes, with quotes, backslashes, control characters and bytes that are not printable UTF-8
// escaped, so a value cannot break a line or reach the terminal as a control sequence.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (const std::size_t n = PrintableSequence(text, i); n > 0) {
            out.append(text, i, n);
            i += n;
        } else {
            // Four characters and the terminator fit. Only one byte is consumed, so a bad lead
            // byte does not swallow readable text after it; an escape byte comes out as \x1b.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            out += hex;
            ++i;
        }
    }
    return out + "\"";
}

// Numbers print bare and texts quoted, so the integer 42 and the text "42" stay distinct.
void PrintLine(std::ostream& out, const engine::SettingsStore::Entry& entry) {
    out << (IsPlainKey(entry.key) ? entry.key : Quoted(entry.key)) << '=';
    if (entry.isInt) {
        out << entry.intValue;
    } else {
        out << Quoted(entry.stringValue);
    }
    out << '\n';
}

// Text that a reader would take for a number but that is not one in canonical form (" 42", "+42", "007").
bool LooksNumeric(const std::string& text) {
    // At least one digit is required, so "-" or an empty text is not numeric, and any other
    // character, as in "3.5", makes it plain text.
    bool digit = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c != ' ' && c != '\t' && c != '+' && c != '-') {
            return false;
        }
    }
    return digit;
}

// How long a change may wait for another process that holds the store for a moment.
constexpr int kWaitMilliseconds = 1000;

// `list` and `get` only read: a missing or damaged file is reported, never created or moved.
int Read(const std::string& path, const Options& options, std::ostream& out, std::ostream& err) {
    const bool list = options.prefsArgs[0] == "list";
    std::string error;
    const auto store = engine::SettingsStore::OpenExisting(path, error);
    // Tells a file that is not there from one that cannot be opened. Without a file `list` prints
    // nothing and succeeds, while `get` fails because its key cannot exist.
    if (!store && !engine::FileSystem::Exists(path)) {
        if (list) {
            return 0;
        }
        err << "prefs: no entry " << Quoted(options.prefsArgs[1]) << " in " << path
            << " (there is no such file)\n";
        return 1;
    }
    if (!store) {
        err << "prefs: " << error << "; the game will move it aside and start afresh when it next runs\n";
        return 1;
    }
    if (list) {
        for (const auto& entry : store->List()) {
            PrintLine(out, entry);
        }
        return 0;
    }
    // `get` prints the value alone, without the key or the quoting that `list` uses.
    const std::string& key = options.prefsArgs[1];
    for (const auto& entry : store->List()) {
        if (entry.key == key) {
            if (entry.isInt) {
                out << entry.intValue << '\n';
            } else {
                out << entry.stringValue << '\n';
            }
            return 0;
        }
    }
    err << "prefs: no entry " << Quoted(key) << " in " << path << '\n';
    return 1;
}

// Picks the entry's type from the text: an integer if it fits an int, otherwise a text, unless it
// could be mistaken for a number. The caller must save afterwards.
int Set(engine::SettingsStore& store, const Options& options, std::ostream& err) {
    const std::string& key = options.prefsArgs[1];
    const std::string& value = options.prefsArgs[2];
    long long number = 0;
    if (options.prefsForceString) {
        store.SetString(key, value);
    } else if (ParseCanonicalInteger(value, INT_MIN, INT_MAX, number)) {
        // The cast cannot lose anything, as the parse was limited to the range of int.
        store.SetInt(key, static_cast<int>(number));
    } else if (ParseCanonicalInteger(value, LLONG_MIN, LLONG_MAX, number)) {
        // Only numbers too large for an int get here, such as 3000000000; they are refused rather
        // than quietly stored as text.
        err << "prefs: " << value << " is outside the range of integer entries (" << INT_MIN << " to "
            << INT_MAX << "); nothing was stored (use --string to store it as text)\n";
        return 2;
    } else if (LooksNumeric(value)) {
        err << "prefs: '" << value
            << "' is not a whole number as it would print (no sign but '-', no leading "
            << "zeros or spaces); nothing was stored (use --string to store it as text)\n";
        return 2;
    } else {
        store.SetString(key, value);
    }
    return 0;
}

}  // namespace

// Expects `prefsArgs` to hold the verb, then the key for all but `list`, then the value for a set;
// nothing here checks the count. A verb other than `list`, `get` or `delete` is treated as a set.
int RunPrefsCommand(const Options& options, std::ostream& out, std::ostream& err) {
    const std::string folder = engine::DataFolder::Resolve(options.dataDir);
    const std::string path = folder + "/" + engine::DataFolder::kStoreFileName;
    const std::string& verb = options.prefsArgs[0];
    if (verb == "list" || verb == "get") {
        return Read(path, options, out, err);
    }
    // A running game would overwrite the change with its own values.
    std::unique_ptr<engine::FolderLock> lock;
    std::string reason;
    const engine::FolderLock::Result claim = engine::FolderLock::Acquire(folder, lock, reason);
    if (claim == engine::FolderLock::Result::Held) {
        err << "prefs: " << reason << "; quit the game before changing its settings (nothing was changed)\n";
        return 1;
    }
    if (claim == engine::FolderLock::Result::Refused) {
        err << "prefs: cannot lock the data folder (" << reason << "); nothing was changed\n";
        return 1;
    }
    // Opened only once the folder is claimed. Being declared after `lock`, the store is also
    // destroyed before it, so the claim covers the store's whole life.
    auto store = engine::SettingsStore::Open(path);
    if (!store || store->IsReadOnly()) {
        err << "prefs: the settings in " << folder << " cannot be changed (nothing was changed)\n";
        return 1;
    }
    const std::string& key = options.prefsArgs[1];
    if (verb == "delete") {
        // Deleting a key that does not exist is reported as a failure, and nothing is saved.
        if (!store->HasKey(key)) {
            err << "prefs: no entry " << Quoted(key) << " in " << path << '\n';
            return 1;
        }
        store->DeleteKey(key);
    } else if (const int code = Set(*store, options, err); code != 0) {
        return code;
    }
    // Success is returned only after the save has gone through.
    if (!store->SaveBeforeExit(kWaitMilliseconds)) {
        err << "prefs: the change could not be saved in " << path << '\n';
        return 1;
    }
    return 0;
}

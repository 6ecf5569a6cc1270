/*
 * Prints the kept runs as a table, or the replay code of one of them, from the store file in the
 * resolved data folder. Results go to `out` and messages to `err`, so redirected output holds only
 * the table or the code. Stored text is filtered on its way out: a kind becomes one of the known
 * words, and a code must pass LooksLikeCode.
 */
#include "app/ReplaysCommand.h"

#include <cstdio>
#include <ctime>
#include <optional>
#include <ostream>

#include "app/CommandLine.h"
#include "platform/store/DataFolder.h"
#include "platform/store/ReplayArchive.h"
#include "platform/system/FileSystem.h"

namespace {

using Entry = engine::ReplayArchive::Entry;

// What the game writes: base64url, and not more than a run of an hour could take. Anything else in the
// file is not printed, so it cannot reach the terminal.
constexpr std::size_t kLongestCode = 1 << 16;

// The limit is inclusive: 65536 characters pass, 65537 do not. Line breaks and '=' padding are
// refused too, so a code that passes prints as a single line.
bool LooksLikeCode(const std::string& code) {
    if (code.empty() || code.size() > kLongestCode) {
        return false;
    }
    for (const char c : code) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// Returns its own literal rather than the stored text, which also bounds the length of the column.
const char* KindText(const std::string& kind) {
    for (const char* known : {"run", "daily", "challenge"}) {
        if (kind == known) {
            return known;
        }
    }
    return "?";
}

std::string UtcText(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    char text[32] = "?";
    // A time that gmtime_r cannot turn into a date leaves the "?" in place; 0 gives 1970-01-01
    // 00:00:00.
    if (gmtime_r(&time, &utc) != nullptr) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    }
    return text;
}

void List(const engine::ReplayArchive& archive, std::ostream& out) {
    const std::vector<Entry> entries = archive.List();
    const std::optional<Entry> best = archive.Best();
    const std::optional<Entry> last = archive.Last();
    out << "ID  PLAYED (UTC)         SCORE  KIND       SEED\n";
    for (const Entry& entry : entries) {
        char line[160];
        // The widths follow the header: a date takes 19 characters, and a score of up to six ends
        // under the last letter of SCORE. Each field has a bounded length, so a row fits the
        // buffer.
        std::snprintf(line, sizeof line, "%-3lld %s %6d  %-10s %llu", static_cast<long long>(entry.id),
                      UtcText(entry.playedAt).c_str(), entry.score, KindText(entry.kind),
                      static_cast<unsigned long long>(entry.seed));
        out << line;
        if (best && best->id == entry.id) {
            out << "  best";
        }
        // Tested apart from best, since one run can carry both marks.
        if (last && last->id == entry.id) {
            out << "  last";
        }
        out << '\n';
    }
}

// The run `which` names: best, last or a kept id.
std::optional<Entry> Pick(const engine::ReplayArchive& archive, const std::string& which) {
    if (which == "best") {
        return archive.Best();
    }
    if (which == "last") {
        return archive.Last();
    }
    long long id = 0;
    // An id is at least 1 and at most the largest signed 64-bit value, so "0" or a misspelt word
    // names no run.
    if (!ParseCanonicalInteger(which, 1, 9223372036854775807LL, id)) {
        return std::nullopt;
    }
    return archive.Find(id);
}

}  // namespace

int RunReplaysCommand(const Options& options, std::ostream& out, std::ostream& err) {
    const std::string folder = engine::DataFolder::Resolve(options.dataDir);
    const std::string path = folder + "/" + engine::DataFolder::kStoreFileName;
    // The arguments are indexed without a check here: the caller must supply a verb, and a second
    // argument for any verb but list, since all others are handled as an export.
    const std::string& verb = options.replaysArgs[0];
    std::unique_ptr<engine::ReplayArchive> archive;
    std::string reason;
    // With no store file the archive stays null, which is not a read error: list then reports no
    // runs and returns 0, while an export finds no entry and returns 1.
    if (engine::FileSystem::Exists(path)) {
        archive = engine::ReplayArchive::OpenForReading(path, reason);
        if (!archive) {
            err << "replays: cannot read " << path << ": " << reason << '\n';
            return 1;
        }
    }
    if (verb == "list") {
        if (!archive || archive->List().empty()) {
            err << "replays: no runs kept in " << folder << " yet\n";
            return 0;
        }
        List(*archive, out);
        return 0;
    }
    const std::string& which = options.replaysArgs[1];
    const std::optional<Entry> entry = archive ? Pick(*archive, which) : std::nullopt;
    if (!entry) {
        err << "replays: no kept run '" << which << "' in " << folder
            << " (export best, last or an ID from replays list)\n";
        return 1;
    }
    if (!LooksLikeCode(entry->code)) {
        err << "replays: run " << entry->id << " in " << folder << " is damaged (it holds no replay code)\n";
        return 1;
    }
    out << entry->code << '\n';
    return 0;
}

/*
 * Turns the program's arguments into an Options through one table of flags. ParseCommandLine
 * settles the subcommand, looks up each flag in the table and calls that row's reader, which takes
 * its values from the same ArgReader, so the position moves on for both. The usage text is built
 * from the same rows. The first failure ends the parse with a message in `error`, and Options may
 * by then be partly filled.
 */
#include "app/CommandLine.h"

#include <functional>
#include <string_view>

namespace {

// Which command a flag belongs to: the game, `prefs`, or every command.
enum class Scope { Game, Prefs, Both };

// Hands a flag its values, one at a time; every value must be present and non-empty.
class ArgReader {
public:
    // Keeps references to both, so the arguments and the error string must outlive the reader.
    ArgReader(const std::vector<std::string>& args, std::string& error) : args_(args), error_(error) {}

    bool Done() const { return at_ >= args_.size(); }
    // Needs Done() to be false, as the index is not checked here. The reference points into the
    // argument list and stays good after the reader moves on.
    const std::string& Take() { return args_[at_++]; }
    /// The next argument as the value of `flag`.
    bool Value(const std::string& flag, std::string& out) {
        if (Done()) {
            return Fail(flag + " needs a value");
        }
        // The next argument is taken whatever it looks like: in `--data-dir --headless` the folder
        // is named "--headless".
        out = Take();
        if (out.empty()) {
            return Fail(flag + " needs a value that is not empty");
        }
        return true;
    }
    /// The next argument as a canonical decimal number in [min, max].
    bool Number(const std::string& flag, long long min, long long max, long long& out) {
        std::string text;
        if (!Value(flag, text)) {
            return false;
        }
        if (!ParseCanonicalInteger(text, min, max, out)) {
            return Fail(flag + " needs a whole number from " + std::to_string(min) + " to " +
                        std::to_string(max) + ", not '" + text + "'");
        }
        return true;
    }
    // Returns false so that a reader can fail and return in one statement. A later call replaces
    // the message of an earlier one.
    bool Fail(const std::string& message) {
        error_ = message;
        return false;
    }

private:
    const std::vector<std::string>& args_;
    std::string& error_;
    std::size_t at_ = 0;
};

// One command-line option: its name, what it takes, one line of help, and how it reads its values.
struct Flag {
    const char* name;
    // Empty for a switch; Usage then leaves out the space after the name.
    const char* takes;
    const char* help;
    Scope scope;
    std::function<bool(ArgReader&, Options&)> read;
};

using Reader = std::function<bool(ArgReader&, Options&)>;

// Takes no value from the reader, so it cannot fail.
Reader Switch(bool Options::*field) {
    return [field](ArgReader&, Options& options) {
        options.*field = true;
        return true;
    };
}

// The returned reader keeps the pointer to the name, not a copy, so `flag` has to be a string that
// lasts, such as the literals in the table.
Reader Text(std::string Options::*field, const char* flag) {
    return [field, flag](ArgReader& reader, Options& options) { return reader.Value(flag, options.*field); };
}

// The range is checked as long long before the cast, so a row's limits must fit T: 1000000 fits
// the int behind --runs, while the limit of --frames needs its long long field.
template <typename T>
Reader Number(T Options::*field, const char* flag, long long min, long long max) {
    return [field, flag, min, max](ArgReader& reader, Options& options) {
        long long n = 0;
        if (!reader.Number(flag, min, max, n)) {
            return false;
        }
        options.*field = static_cast<T>(n);
        return true;
    };
}

bool ReadSize(ArgReader& reader, Options& options) {
    std::string text;
    if (!reader.Value("--window", text)) {
        return false;
    }
    // Splits at the first 'x': "540x960" gives "540" and "960", while "540x960x2" fails because
    // "960x2" is not a number. Both sizes are stored together, after both have passed.
    const auto x = text.find('x');
    long long w = 0;
    long long h = 0;
    if (x == std::string::npos || !ParseCanonicalInteger(text.substr(0, x), 64, 8192, w) ||
        !ParseCanonicalInteger(text.substr(x + 1), 64, 8192, h)) {
        return reader.Fail("--window needs WIDTHxHEIGHT, each 64..8192, not '" + text + "'");
    }
    options.windowWidth = static_cast<int>(w);
    options.windowHeight = static_cast<int>(h);
    return true;
}

bool ReadSeed(ArgReader& reader, Options& options) {
    long long n = 0;
    // The upper limit is 2^32 - 1, so a seed fits in 32 bits.
    if (!reader.Number("--seed", 0, 4294967295LL, n)) {
        return false;
    }
    options.seed = static_cast<unsigned long long>(n);
    // Tells `--seed 1` apart from the default seed, which is also 1.
    options.seedGiven = true;
    return true;
}

bool ReadScreenshotEvery(ArgReader& reader, Options& options) {
    long long n = 0;
    // The order matters: the number is taken first, then the folder. Either failure ends in the
    // one message below, which replaces the more specific one from the reader.
    if (!reader.Number("--screenshot-every", 1, 1000000, n) ||
        !reader.Value("--screenshot-every", options.screenshotDir)) {
        return reader.Fail("--screenshot-every needs N (1..1000000) and a folder");
    }
    options.screenshotEvery = static_cast<int>(n);
    return true;
}

bool ReadShare(ArgReader& reader, Options& options) {
    if (!reader.Value("--share", options.share) || (options.share != "png" && options.share != "gif")) {
        return reader.Fail("--share needs png or gif");
    }
    return true;
}

// Every option, in the order the usage text lists them. A new option is one row here and a field in Options.
const std::vector<Flag>& Flags() {
    // Built at the first call and kept for the life of the process, so the pointers FindFlag
    // returns into it stay good.
    static const std::vector<Flag> flags = {
        {"--headless", "", "no window or audio device; frames on a fixed clock", Scope::Game,
         Switch(&Options::headless)},
        {"--frames", "N", "stop after N frames", Scope::Game,
         Number(&Options::frames, "--frames", 1, 1000000000000LL)},
        {"--seed", "N", "the random seed", Scope::Game, ReadSeed},
        {"--data-dir", "DIR", "where the progress is kept", Scope::Both,
         Text(&Options::dataDir, "--data-dir")},
        {"--window", "WxH", "the window size", Scope::Game, ReadSize},
        {"--autoplay", "", "the bot plays", Scope::Game, Switch(&Options::autoplay)},
        {"--runs", "N", "runs the bot plays", Scope::Game, Number(&Options::runs, "--runs", 1, 1000000)},
        {"--stop-at", "SCORE", "the bot stops tapping at this score", Scope::Game,
         Number(&Options::stopAt, "--stop-at", 1, 1000000)},
        {"--audio-out", "FILE.wav", "record the mixer's output", Scope::Game,
         Text(&Options::audioOut, "--audio-out")},
        {"--screenshot", "FILE.png", "the last frame, at exit", Scope::Game,
         Text(&Options::screenshot, "--screenshot")},
        {"--screenshot-every", "N DIR", "every Nth frame into DIR", Scope::Game, ReadScreenshotEvery},
        {"--capture-screens", "DIR", "the bot writes a picture of each screen into DIR", Scope::Game,
         Text(&Options::captureScreensDir, "--capture-screens")},
        {"--replay", "CODE|FILE", "watch a replay (headless: print its run's report)", Scope::Game,
         Text(&Options::replay, "--replay")},
        {"--no-ads", "", "no rewarded ad is ever ready", Scope::Game, Switch(&Options::noAds)},
        {"--export-gif", "FILE", "after the last run, export its clip to FILE", Scope::Game,
         Text(&Options::exportGif, "--export-gif")},
        {"--clip-frames", "DIR", "after the last run, write its clip's frames into DIR", Scope::Game,
         Text(&Options::clipFrames, "--clip-frames")},
        {"--share", "png|gif", "after the last run, the bot shares the picture or the clip", Scope::Game,
         ReadShare},
        {"--replay-out", "FILE", "write the replay of each run, one a line", Scope::Game,
         Text(&Options::replayOut, "--replay-out")},
        {"--challenge", "CODE", "play a friend's course against their score", Scope::Game,
         Text(&Options::challenge, "--challenge")},
        {"--server", "URL",
         "play online on the services server at URL (https://, or http:// on this machine)", Scope::Game,
         Text(&Options::server, "--server")},
        {"--frame-stats", "", "print frame time figures at exit", Scope::Game, Switch(&Options::frameStats)},
        {"--assets", "DIR", "where the data files are", Scope::Game, Text(&Options::assetsDir, "--assets")},
        {"--string", "", "store the value as a string", Scope::Prefs, Switch(&Options::prefsForceString)},
        {"--help", "", "this text", Scope::Both, Switch(&Options::help)},
    };
    return flags;
}

// `replays` takes only the flags every command takes.
const Flag* FindFlag(const std::string& name, const Options& options) {
    for (const Flag& flag : Flags()) {
        // "-h" has no row of its own and is matched to the one for --help. The scope test lets a
        // Game flag through when no subcommand was given and a Prefs flag after `prefs`; so
        // --string is unknown to the game, and --seed to `prefs`.
        if ((name == flag.name || (name == "-h" && std::string_view(flag.name) == "--help")) &&
            (flag.scope == Scope::Both ||
             (!options.replays && (flag.scope == Scope::Prefs) == options.prefs))) {
            return &flag;
        }
    }
    return nullptr;
}

// Lists the flags of `scope` and those shared by every command, wrapped at 100 columns.
// Continuation lines are indented by the length of the lead: 15 spaces under "usage: blockhop".
std::string Usage(Scope scope, const std::string& lead) {
    std::string text = lead;
    std::size_t column = text.size();
    const std::string indent(lead.size(), ' ');
    for (const Flag& flag : Flags()) {
        if (flag.scope != scope && flag.scope != Scope::Both) {
            continue;
        }
        // The item carries its own leading space, so its size is exactly what it adds to the
        // column: " [--headless]" adds 13.
        std::string item =
            std::string(" [") + flag.name + (*flag.takes != '\0' ? " " : "") + flag.takes + "]";
        if (column + item.size() > 100) {
            text += "\n" + indent;
            column = indent.size();
        }
        text += item;
        column += item.size();
    }
    return text + "\n";
}

// The counts include the verb itself, so `set KEY VALUE` makes 3. With no arguments the verb is
// empty and matches none of the four.
bool CheckPrefsVerb(const Options& options, std::string& error) {
    const std::size_t n = options.prefsArgs.size();
    const std::string verb = n > 0 ? options.prefsArgs[0] : "";
    const bool ok = (verb == "list" && n == 1) || (verb == "get" && n == 2) || (verb == "set" && n == 3) ||
                    (verb == "delete" && n == 2);
    if (!ok) {
        error = "prefs needs one of: list | get KEY | set KEY VALUE | delete KEY";
    }
    return ok;
}

bool CheckReplaysVerb(const Options& options, std::string& error) {
    const std::vector<std::string>& args = options.replaysArgs;
    // Just the number of arguments is checked for `export`; which run it names is not looked at
    // here.
    const bool ok = (args.size() == 1 && args[0] == "list") || (args.size() == 2 && args[0] == "export");
    if (!ok) {
        error = "replays needs one of: list | export best|last|ID";
    }
    return ok;
}

}  // namespace

// Checks the form first, then builds the magnitude without its sign, then applies the sign and the
// range. `out` is written on success alone.
bool ParseCanonicalInteger(const std::string& text, long long min, long long max, long long& out) {
    // Only the form the number prints as: no sign but a leading '-', no leading zeros, no spaces.
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    // `digits` is the index of the first digit. This turns away "", "-", "007" and "-0", and lets
    // "0" through. The cap of 19 digits keeps the sum below in range, as nineteen nines are still
    // less than 2^64.
    if (text.size() == digits || text.size() - digits > 19 ||
        (text[digits] == '0' && text.size() > digits + 1) || text == "-0") {
        return false;
    }
    unsigned long long magnitude = 0;
    for (std::size_t i = digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        magnitude = magnitude * 10 + static_cast<unsigned long long>(text[i] - '0');
    }
    // The negative side reaches one further: 9223372036854775808 is accepted with a '-' and
    // refused without.
    if (magnitude > 9223372036854775807ULL + (digits == 1 ? 1 : 0)) {
        return false;
    }
    // Negating in unsigned arithmetic avoids signed overflow for the lowest value, whose magnitude
    // has no positive long long.
    const long long value =
        digits == 1 ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
    if (value < min || value > max) {
        return false;
    }
    out = value;
    return true;
}

std::string UsageText() {
    // Only the game's options come from the table; the lines for `prefs` and `replays` are fixed
    // text and have to be kept in step by hand.
    return Usage(Scope::Game, "usage: blockhop") +
           "       blockhop prefs list | get KEY | set KEY VALUE | delete KEY [--string] [--data-dir DIR] "
           "[--]\n"
           "       blockhop replays list | export best|last|ID [--data-dir DIR]\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, Options& options, std::string& error) {
    ArgReader reader(args, error);
    // A subcommand is recognised as the first argument and nowhere else.
    if (!reader.Done() && args[0] == "prefs") {
        options.prefs = true;
        reader.Take();
    } else if (!reader.Done() && args[0] == "replays") {
        options.replays = true;
        reader.Take();
    }
    bool optionsEnded = false;
    while (!reader.Done()) {
        const std::string& arg = reader.Take();
        // Lets a value that starts with "--" be stored: `prefs set KEY -- --x` keeps "--x". A
        // second "--" is an ordinary argument, as optionsEnded is already set.
        if (options.prefs && !optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A single dash does not make a flag, apart from "-h", so `prefs set KEY -5` needs no "--"
        // before the -5.
        const bool looksLikeFlag = arg.rfind("--", 0) == 0 || arg == "-h";
        if (options.prefs && (optionsEnded || !looksLikeFlag)) {
            options.prefsArgs.push_back(arg);
            continue;
        }
        if (options.replays && !looksLikeFlag) {
            options.replaysArgs.push_back(arg);
            continue;
        }
        // For the game itself stray words get this far too, and are refused as unknown arguments.
        const Flag* flag = FindFlag(arg, options);
        if (flag == nullptr) {
            error = std::string(options.prefs     ? "unknown option for prefs: "
                                : options.replays ? "unknown option for replays: "
                                                  : "unknown argument: ") +
                    arg;
            return false;
        }
        if (!flag->read(reader, options)) {
            return false;
        }
    }
    // Help skips the verb checks, so `prefs --help` succeeds without a verb; a bad flag anywhere
    // on the line has already failed above.
    if (options.help) {
        return true;
    }
    return options.prefs ? CheckPrefsVerb(options, error)
                         : !options.replays || CheckReplaysVerb(options, error);
}

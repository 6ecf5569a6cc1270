#include "app/CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace {

bool ParseNumber(const std::string& text, long long min, long long max, long long& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || value < min || value > max) {
        return false;
    }
    out = value;
    return true;
}

bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    long long w = 0;
    long long h = 0;
    if (x == std::string::npos || !ParseNumber(text.substr(0, x), 64, 8192, w) ||
        !ParseNumber(text.substr(x + 1), 64, 8192, h)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

const char* UsageText() {
    return "usage: blockhop [--headless] [--frames N] [--seed N] [--data-dir DIR] [--window WxH]\n"
           "                [--autoplay [--runs N] [--stop-at SCORE]] [--audio-out FILE.wav]\n"
           "                [--screenshot FILE.png] [--screenshot-every N DIR] [--assets DIR]\n"
           "       blockhop prefs list|get KEY|set KEY VALUE [--string]|delete KEY [--data-dir DIR]\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, Options& options, std::string& error) {
    std::size_t i = 0;
    if (!args.empty() && args[0] == "prefs") {
        options.prefs = true;
        i = 1;
    }
    auto value = [&](const std::string& flag, std::string& out) {
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    auto number = [&](const std::string& flag, long long min, long long max, long long& out) {
        std::string text;
        if (!value(flag, text)) {
            return false;
        }
        if (!ParseNumber(text, min, max, out)) {
            error = flag + " needs a whole number from " + std::to_string(min) + " to " +
                    std::to_string(max) + ", not '" + text + "'";
            return false;
        }
        return true;
    };
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        long long n = 0;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--data-dir") {
            if (!value(arg, options.dataDir)) {
                return false;
            }
        } else if (options.prefs) {
            if (arg == "--string") {
                options.prefsForceString = true;
            } else if (arg.rfind("--", 0) == 0) {
                error = "unknown option for prefs: " + arg;
                return false;
            } else {
                options.prefsArgs.push_back(arg);
            }
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--frames") {
            if (!number(arg, 1, 1000000000000LL, options.frames)) {
                return false;
            }
        } else if (arg == "--seed") {
            if (!number(arg, 0, 4294967295LL, n)) {
                return false;
            }
            options.seed = static_cast<unsigned long long>(n);
            options.seedGiven = true;
        } else if (arg == "--runs") {
            if (!number(arg, 1, 1000000, n)) {
                return false;
            }
            options.runs = static_cast<int>(n);
        } else if (arg == "--stop-at") {
            if (!number(arg, 1, 1000000, n)) {
                return false;
            }
            options.stopAt = static_cast<int>(n);
        } else if (arg == "--audio-out") {
            if (!value(arg, options.audioOut)) {
                return false;
            }
        } else if (arg == "--screenshot") {
            if (!value(arg, options.screenshot)) {
                return false;
            }
        } else if (arg == "--screenshot-every") {
            if (!number(arg, 1, 1000000, n) || !value(arg, options.screenshotDir)) {
                if (error.empty()) {
                    error = "--screenshot-every needs N and DIR";
                }
                return false;
            }
            options.screenshotEvery = static_cast<int>(n);
        } else if (arg == "--window") {
            std::string size;
            if (!value(arg, size)) {
                return false;
            }
            if (!ParseSize(size, options.windowWidth, options.windowHeight)) {
                error = "--window needs WIDTHxHEIGHT, each 64..8192, not '" + size + "'";
                return false;
            }
        } else if (arg == "--assets") {
            if (!value(arg, options.assetsDir)) {
                return false;
            }
        } else {
            error = "unknown argument: " + arg;
            return false;
        }
    }
    if (options.prefs && !options.help) {
        const std::size_t n = options.prefsArgs.size();
        const std::string verb = n > 0 ? options.prefsArgs[0] : "";
        const bool ok = (verb == "list" && n == 1) || (verb == "get" && n == 2) ||
                        (verb == "set" && n == 3) || (verb == "delete" && n == 2);
        if (!ok) {
            error = "prefs needs one of: list | get KEY | set KEY VALUE | delete KEY";
            return false;
        }
    }
    return true;
}

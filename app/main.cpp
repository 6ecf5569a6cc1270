/*
 * Picks one job from the command line and returns its exit code: a leading `verify` is handled
 * before option parsing, then help, prefs and replays are tried in that order, and the game runs
 * when none applies.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/GiphyEnvironment.h"
#include "app/PrefsCommand.h"
#include "app/ReplaysCommand.h"
#include "app/VerifyCommand.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's leak check runs at a normal exit only, so its builds tear everything down.
constexpr GameExit kExit = GameExit::TearDown;
#else
constexpr GameExit kExit = GameExit::EndProcess;
#endif

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Only the first argument counts: `verify x` passes on just `x`, while `verify` after an
    // option goes to ParseCommandLine.
    if (!args.empty() && args[0] == "verify") {
        return RunVerifyCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cin, std::cout,
                                std::cerr);
    }
    Options options;
    std::string error;
    if (!ParseCommandLine(args, options, error)) {
        std::cerr << "blockhop: " << error << '\n' << UsageText();
        return 2;
    }
    if (options.help) {
        std::cout << UsageText();
        return 0;
    }
    if (options.prefs) {
        return RunPrefsCommand(options, std::cout, std::cerr);
    }
    if (options.replays) {
        return RunReplaysCommand(options, std::cout, std::cerr);
    }
    // Reached only when the game will run, so the other commands never read this configuration.
    ConfigureGiphyFromEnvironment();
    return RunGame(options, std::cout, kExit);
}

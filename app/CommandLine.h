#pragma once

#include <string>
#include <vector>

/// What the command line asked for.
struct Options {
    bool headless = false;
    /// Stop after this many frames; 0 runs until the window closes (or the bot is done).
    long long frames = 0;
    bool seedGiven = false;
    unsigned long long seed = 1;
    std::string dataDir;
    std::string assetsDir;
    bool autoplay = false;
    int runs = 1;
    /// The bot stops tapping once the score reaches this; 0 plays on.
    int stopAt = 0;
    std::string audioOut;
    std::string screenshot;
    int screenshotEvery = 0;
    std::string screenshotDir;
    int windowWidth = 540;
    int windowHeight = 960;

    /// `prefs` subcommand: the verb and its arguments.
    bool prefs = false;
    std::vector<std::string> prefsArgs;
    bool prefsForceString = false;

    bool help = false;
};

/// Parses the arguments after the program name; false with `error` set on bad input.
bool ParseCommandLine(const std::vector<std::string>& args, Options& options, std::string& error);

/// The usage text.
const char* UsageText();

#pragma once

#include <string>
#include <vector>

/// What the command line asked for. A new option is a field here and one row in the flag table of
/// CommandLine.cpp (its name, what it takes, its help line and how it is read).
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
    /// Print the frame time figures at exit.
    bool frameStats = false;
    /// The bot writes one picture of each screen here as it passes it ("start.png", ...).
    std::string captureScreensDir;
    /// A replay to watch (its code, a link or a file of them: the first is played).
    std::string replay;
    /// No rewarded ad is ever ready.
    bool noAds = false;
    /// After the bot's last run: that run's clip as a GIF file, and its frames as PNGs in a folder.
    std::string exportGif;
    std::string clipFrames;
    /// On the last game-over screen the bot shares the "png" picture or the "gif" clip.
    std::string share;
    /// The replay of each run of the launch, one code a line.
    std::string replayOut;
    /// A friend's replay code (or link) whose course the first run plays, against their score.
    std::string challenge;
    /// The services server's origin (the stored "online_server" setting when not given); empty plays
    /// with the local records.
    std::string server;
    int windowWidth = 540;
    int windowHeight = 960;

    /// `prefs` subcommand: the verb and its arguments.
    bool prefs = false;
    std::vector<std::string> prefsArgs;
    bool prefsForceString = false;

    /// `replays` subcommand: "list", or "export" and which run (best, last or an id).
    bool replays = false;
    std::vector<std::string> replaysArgs;

    bool help = false;
};

/// Parses the arguments after the program name; false with `error` set on bad input. Every value must be
/// present and non-empty; numbers are canonical decimals. After `prefs`, `--` ends the options.
bool ParseCommandLine(const std::vector<std::string>& args, Options& options, std::string& error);

/// `text` as a whole number in [min, max], written the way it prints: an optional '-', then digits with
/// no leading zero (so not "+1", " 1", "01" or "-0").
bool ParseCanonicalInteger(const std::string& text, long long min, long long max, long long& out);

/// The usage text, built from the flag table.
std::string UsageText();

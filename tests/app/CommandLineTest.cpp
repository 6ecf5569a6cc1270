/*
 * Checks how the command line is turned into `Options`, without starting a game. Accepted lines
 * are compared field by field; refused ones must return false and give a reason. The `prefs` and
 * `replays` subcommands keep their own words in separate lists, apart from the shared options.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

bool Parse(const std::vector<std::string>& args, Options& options, std::string& error) {
    return ParseCommandLine(args, options, error);
}

TEST(CommandLineTest, ReadsTheGameOptions) {
    Options o;
    std::string error;
    ASSERT_TRUE(
        Parse({"--headless", "--frames", "300", "--seed", "3", "--autoplay", "--runs", "5", "--stop-at", "15",
               "--data-dir", "/tmp/x", "--window", "720x1280", "--screenshot-every", "10", "shots"},
              o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 300);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 3u);
    EXPECT_EQ(o.runs, 5);
    EXPECT_EQ(o.stopAt, 15);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.windowWidth, 720);
    EXPECT_EQ(o.windowHeight, 1280);
    EXPECT_EQ(o.screenshotEvery, 10);
    EXPECT_EQ(o.screenshotDir, "shots");
    // Shows the field is empty before the second parse into the same `Options`, so the values
    // checked next can only come from that parse.
    EXPECT_TRUE(o.exportGif.empty());
    ASSERT_TRUE(Parse({"--export-gif", "run.gif", "--clip-frames", "frames"}, o, error)) << error;
    EXPECT_EQ(o.exportGif, "run.gif");
    EXPECT_EQ(o.clipFrames, "frames");
}

TEST(CommandLineTest, RejectsBadInputWithAReason) {
    // Covers missing and empty values, numbers in another form than the plain one (`+5`, ` 5`,
    // `05`), and a seed of 4294967296, one more than 32 bits can hold. `10x10` is well formed but
    // still refused, and `prefs` and `replays` reject options that belong to the game.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},
        {"--frames", "-1"},
        {"--frames", "12x"},
        {"--seed", "abc"},
        {"--window", "big"},
        {"--window", "10x10"},
        {"--runs", "0"},
        {"--nonsense"},
        {"prefs"},
        {"prefs", "get"},
        {"prefs", "set", "K"},
        {"prefs", "drop", "K"},
        {"prefs", "list", "--headless"},
        {"--screenshot-every", "5"},
        {"--screenshot-every", "5", ""},
        {"--data-dir", ""},
        {"--screenshot", ""},
        {"--audio-out", ""},
        {"--assets", ""},
        {"--frames", "+5"},
        {"--frames", " 5"},
        {"--frames", "05"},
        {"--seed", "4294967296"},
        {"prefs", "list", "--data-dir", ""},
        {"prefs", "set", "K", "--frames"},
        {"replays"},
        {"replays", "show"},
        {"replays", "export"},
        {"replays", "list", "extra"},
        {"replays", "export", "best", "last"},
        {"replays", "list", "--headless"},
        {"replays", "list", "--string"},
    };
    for (const auto& args : bad) {
        // New objects for each row, so an error text left by an earlier row cannot satisfy the
        // check.
        Options o;
        std::string error;
        EXPECT_FALSE(Parse(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(CommandLineTest, ReadsThePrefsSubcommand) {
    Options o;
    std::string error;
    ASSERT_TRUE(Parse({"prefs", "set", "NAME", "007", "--string", "--data-dir", "d"}, o, error)) << error;
    EXPECT_TRUE(o.prefs);
    EXPECT_TRUE(o.prefsForceString);
    // Options are taken out wherever they stand and the other words keep their order. 007 is still
    // text at this point.
    EXPECT_EQ(o.prefsArgs, (std::vector<std::string>{"set", "NAME", "007"}));
    EXPECT_EQ(o.dataDir, "d");
}

TEST(CommandLineTest, ReadsTheReplaysSubcommand) {
    Options o;
    std::string error;
    ASSERT_TRUE(Parse({"replays", "export", "12", "--data-dir", "d"}, o, error)) << error;
    EXPECT_TRUE(o.replays);
    EXPECT_FALSE(o.prefs);
    EXPECT_EQ(o.replaysArgs, (std::vector<std::string>{"export", "12"}));
    EXPECT_EQ(o.dataDir, "d");
}

TEST(CommandLineTest, DoubleDashEndsThePrefsOptions) {
    Options o;
    std::string error;
    ASSERT_TRUE(Parse({"prefs", "--data-dir", "d", "set", "--", "--KEY", "--string"}, o, error)) << error;
    // After `--`, even `--string` is an ordinary word, so the flag stays off and the word lands in
    // the list.
    EXPECT_FALSE(o.prefsForceString);
    EXPECT_EQ(o.prefsArgs, (std::vector<std::string>{"set", "--KEY", "--string"}));
    Options plain;
    // A negative number needs no `--` before it.
    ASSERT_TRUE(Parse({"prefs", "set", "K", "-5"}, plain, error)) << error;
    EXPECT_EQ(plain.prefsArgs, (std::vector<std::string>{"set", "K", "-5"}));
}

TEST(CommandLineTest, TheUsageTextNamesEveryOption) {
    for (const char* flag :
         {"--headless", "--frames N", "--seed N", "--data-dir DIR", "--window WxH", "--autoplay", "--runs N",
          "--stop-at SCORE", "--audio-out FILE.wav", "--screenshot FILE.png", "--screenshot-every N DIR",
          "--assets DIR", "--string", "--"}) {
        // The text is searched for the flag together with its placeholder, so renaming either one
        // in the usage text means changing this list too.
        EXPECT_NE(UsageText().find(flag), std::string::npos) << flag;
    }
}

}  // namespace

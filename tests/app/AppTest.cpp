/*
 * Runs whole headless games and the prefs command inside the test process, then checks the text
 * they print and the files they leave. A test passes command-line words to `Run` or `Prefs`, which
 * send them through the real parser and hand back the captured output; `Lines`, `Field` and `Seed`
 * pick values out of it. Settings, leaderboard, sound, pictures and clips are then read back from
 * a folder belonging to the test. The game keeps static state between calls, so it has to be reset
 * between runs, and runs that must not influence each other need separate data folders.
 */
#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/PrefsCommand.h"
#include "game/flow/RunSeeds.h"
#include "platform/core/StaticState.h"
#include "platform/services/LocalGameRecords.h"
#include "platform/store/SettingsStore.h"
#include "tests/platform/capture/GifTestSupport.h"
#include "tests/support/GameFixture.h"

namespace {

// GoogleTest builds a new fixture object for each test, so `folder` is not shared between tests,
// but the game's static state would be. That is why the state is reset both before and after the
// test body.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override { engine::StaticState::ResetAll(); }
    void TearDown() override { engine::StaticState::ResetAll(); }

    // Returns only what the game wrote to `out`; the exit code is passed on through `code` and
    // goes unchecked when that is null. The parse check is an EXPECT because ASSERT cannot be used
    // in a function that returns a value, so after a parse failure the game is still started.
    std::string Run(const std::vector<std::string>& args, int* code = nullptr) {
        Options options;
        std::string error;
        EXPECT_TRUE(ParseCommandLine(args, options, error)) << error;
        std::ostringstream out;
        const int result = RunGame(options, out);
        if (code != nullptr) {
            *code = result;
        }
        // Lets a test call `Run` twice and have the second game start from reset state, as the
        // tests that compare two runs need.
        engine::StaticState::ResetAll();
        return out.str();
    }
    // Runs one prefs command and returns its standard output. The exit code must equal
    // `expectedCode`, with the error text shown on a mismatch; a negative `expectedCode` accepts
    // any result.
    std::string Prefs(const std::vector<std::string>& args, int expectedCode = 0,
                      std::string* errors = nullptr) {
        Options options;
        std::string error;
        EXPECT_TRUE(ParseCommandLine(args, options, error)) << error;
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunPrefsCommand(options, out, err);
        if (expectedCode >= 0) {
            EXPECT_EQ(code, expectedCode) << err.str();
        }
        if (errors != nullptr) {
            *errors = err.str();
        }
        return out.str();
    }
    // A closing newline adds no empty last line and empty text gives an empty list, so the size is
    // the number of lines printed.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // Reads the whole number after the first `"key":`, or gives -1 when the key is absent. The 3
    // skips two quotes and the colon: for `score` in `"score":15,` the text from at + 8 is `15,`,
    // and `stoi` stops at the comma.
    static int Field(const std::string& json, const std::string& key) {
        const auto at = json.find("\"" + key + "\":");
        return at == std::string::npos ? -1 : std::stoi(json.substr(at + key.size() + 3));
    }
    // Like `Field`, but 64 bits wide, since `stoi` throws on a number above 2147483647. The 7 is
    // the length of `"seed":`; a missing seed gives 0.
    static std::uint64_t Seed(const std::string& json) {
        const auto at = json.find("\"seed\":");
        return at == std::string::npos ? 0 : std::stoull(json.substr(at + 7));
    }
    TempFolder folder;
};

TEST_F(AppTest, TheGameSignsInAtLaunchSoEveryRunsScoreReachesTheLeaderboard) {
    const std::string data = folder.Path() + "/signed-in";
    const std::vector<std::string> runs = Lines(Run(
        {"--headless", "--autoplay", "--runs", "2", "--stop-at", "6", "--seed", "5", "--data-dir", data}));
    ASSERT_EQ(runs.size(), 2u);
    const auto records = engine::LocalGameRecords::Open(data + "/settings.db");
    ASSERT_NE(records, nullptr);
    // The leaderboard keeps the better of the two scores, whichever run made it, so the maximum is
    // expected and not the last score.
    EXPECT_EQ(records->BestScore("leaderboard_score"),
              std::max(Field(runs[0], "score"), Field(runs[1], "score")));
}

TEST_F(AppTest, TheBotPlaysFiveRunsToTheStopScoreTheSameWayEveryTime) {
    // The data folder must stay the last argument, because `again.back()` below replaces it for
    // the second pass.
    const std::vector<std::string> args = {
        "--headless", "--autoplay", "--runs", "5",          "--stop-at",
        "15",         "--seed",     "3",      "--data-dir", folder.Path() + "/a"};
    const std::string first = Run(args);
    const std::vector<std::string> runs = Lines(first);
    ASSERT_EQ(runs.size(), 5u) << first;
    // Follows the highest score so far. With scores 15, 18 and 16, the `best` fields would have to
    // read 15, 18 and 18, which holds only if the data folder starts without a high score.
    int best = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(runs[i]);
        EXPECT_EQ(Field(runs[i], "run"), static_cast<int>(i) + 1);
        // Each run names its own seed: the first the one given, each next one derived from the last.
        EXPECT_EQ(Seed(runs[i]), i == 0 ? 3u : RunSeeds::Derive(Seed(runs[i - 1])));
        // The stop score is a lower bound: a run may end with more than 15.
        EXPECT_GE(Field(runs[i], "score"), 15);
        EXPECT_EQ(runs[i].find("\"cause\":\"side\"") != std::string::npos, true);
        best = std::max(best, Field(runs[i], "score"));
        EXPECT_EQ(Field(runs[i], "best"), best);
    }
    // The high score must also have reached the settings file, where a separate command finds it
    // after the game has ended.
    EXPECT_EQ(Prefs({"prefs", "get", "HIGHSCORE", "--data-dir", folder.Path() + "/a"}),
              std::to_string(best) + "\n");

    std::vector<std::string> again = args;
    // A new folder is needed because `/a` now holds a high score, which could show up in the
    // `best` fields and make the two outputs differ.
    again.back() = folder.Path() + "/b";
    EXPECT_EQ(Run(again), first);
}

TEST_F(AppTest, PrefsListsSortedAndSetsWholeNumbersAsIntegers) {
    const std::string dir = folder.Path() + "/p";
    Prefs({"prefs", "set", "QUILLO_COINS", "40", "--data-dir", dir});
    Prefs({"prefs", "set", "NAME", "Blocky", "--data-dir", dir});
    Prefs({"prefs", "set", "CODE", "007", "--string", "--data-dir", dir});
    // The keys were set in another order, so this shows the sorting. Quotes mark text and a bare
    // number marks an integer; `--string` is what keeps 007 as text.
    EXPECT_EQ(Prefs({"prefs", "list", "--data-dir", dir}),
              "CODE=\"007\"\nNAME=\"Blocky\"\nQUILLO_COINS=40\n");
    // Reads the stored types directly. The fallbacks 0 and "" differ from the expected values, so
    // a missing entry cannot pass.
    auto store = engine::SettingsStore::Open(dir + "/settings.db");
    EXPECT_EQ(store->GetInt("QUILLO_COINS", 0), 40);
    EXPECT_EQ(store->GetString("CODE", ""), "007");
    // Lets go of the settings file before the next commands open it again.
    store.reset();
    Prefs({"prefs", "delete", "NAME", "--data-dir", dir});
    EXPECT_EQ(Prefs({"prefs", "list", "--data-dir", dir}), "CODE=\"007\"\nQUILLO_COINS=40\n");
}

TEST_F(AppTest, PrefsGetPrintsTheBareValueAndAMissingKeyFails) {
    const std::string dir = folder.Path() + "/g";
    Prefs({"prefs", "set", "NAME", "two words", "--data-dir", dir});
    // -7 starts with a dash but is taken as a value, not as an option.
    Prefs({"prefs", "set", "QUILLO_COINS", "-7", "--data-dir", dir});
    EXPECT_EQ(Prefs({"prefs", "get", "NAME", "--data-dir", dir}), "two words\n");
    EXPECT_EQ(Prefs({"prefs", "get", "QUILLO_COINS", "--data-dir", dir}), "-7\n");
    // Both verbs treat a missing key as a failure: exit code 1, nothing on standard output, and a
    // message on standard error that names the key.
    for (const char* verb : {"get", "delete"}) {
        std::string errors;
        EXPECT_EQ(Prefs({"prefs", verb, "HIGHSCORE", "--data-dir", dir}, 1, &errors), "");
        EXPECT_NE(errors.find("no entry \"HIGHSCORE\""), std::string::npos) << errors;
    }
}

TEST_F(AppTest, PrefsStoresCanonical32BitNumbersAsIntegersAndRefusesLookAlikes) {
    const std::string dir = folder.Path() + "/n";
    // Each row gives the words after the key, the expected exit code and the resulting list line.
    // A number is stored as an integer only in its plain form and within -2147483648 to
    // 2147483647; one step outside, or a form such as +42, 007 or -0, is refused with code 2
    // instead of quietly becoming text. Text that does not look like a number is stored as it is.
    const struct {
        std::vector<std::string> set;
        int code;
        std::string listed;  // what `list` shows for K afterwards; "" when nothing was stored
    } cases[] = {
        {{"42"}, 0, "K=42"},
        {{"-2147483648"}, 0, "K=-2147483648"},
        {{"2147483647"}, 0, "K=2147483647"},
        {{"2147483648"}, 2, ""},
        {{"-2147483649"}, 2, ""},
        {{"99999999999999999999"}, 2, ""},
        {{" 42"}, 2, ""},
        {{"+42"}, 2, ""},
        {{"007"}, 2, ""},
        {{"-0"}, 2, ""},
        {{"007", "--string"}, 0, "K=\"007\""},
        {{"--", "--frames"}, 0, "K=\"--frames\""},
        {{"forty two"}, 0, "K=\"forty two\""},
        {{"a=b\nK=1"}, 0, "K=\"a=b\\nK=1\""},
        {{"say \"hi\" \\o/"}, 0, "K=\"say \\\"hi\\\" \\\\o/\""},
        {{"\x1b[2J\x9b\xff"}, 0, "K=\"\\x1b[2J\\x9b\\xff\""},
        {{"caf\xc3\xa9 \xc2\x9b"}, 0, "K=\"caf\xc3\xa9 \\xc2\\x9b\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set.front());
        // Clears what the previous row stored. The first row, and a row after a refused one, find
        // nothing to delete and get a failure code, so -1 accepts either result.
        Prefs({"prefs", "delete", "K", "--data-dir", dir}, -1);
        std::vector<std::string> args = {"prefs", "--data-dir", dir, "set", "K"};
        // A value that looks like an option must follow `--`, and the key moves behind it too. The
        // value is then the row's second word.
        if (c.set.front() == "--") {
            args = {"prefs", "--data-dir", dir, "set", "--", "K", c.set[1]};
        } else {
            args.insert(args.end(), c.set.begin(), c.set.end());
        }
        std::string errors;
        Prefs(args, c.code, &errors);
        EXPECT_EQ(c.code == 0, errors.empty()) << errors;
        // A refused value must leave no entry at all, so the list is empty. For stored text, the
        // escapes keep an entry on one line: the newline in `a=b\nK=1` must not make the rest look
        // like a second entry. Control characters and stray bytes are escaped too, while an
        // accented letter stays readable.
        EXPECT_EQ(Prefs({"prefs", "list", "--data-dir", dir}), c.listed.empty() ? "" : c.listed + "\n");
    }
}

TEST_F(AppTest, PrefsListQuotesKeysThatCouldBeMisread) {
    const std::string dir = folder.Path() + "/k";
    Prefs({"prefs", "--data-dir", dir, "set", "--", "a=b", "1"});
    Prefs({"prefs", "set", "line\nbreak", "x", "--data-dir", dir});
    // Without quotes, `a=b=1` could be read as key `a` with value `b=1`, and a raw line break
    // would split one entry in two.
    EXPECT_EQ(Prefs({"prefs", "list", "--data-dir", dir}), "\"a=b\"=1\n\"line\\nbreak\"=\"x\"\n");
}

TEST_F(AppTest, AudioOutputHoldsSoundAndTheScreenshotIsAPortraitFrame) {
    const std::string wav = folder.Path() + "/run.wav";
    const std::string png = folder.Path() + "/shot.png";
    // Starts at a value that is not success, so an exit code that was never set cannot pass.
    int code = -1;
    Run({"--headless", "--autoplay", "--frames", "45", "--audio-out", wav, "--screenshot", png, "--data-dir",
         folder.Path() + "/w"},
        &code);
    EXPECT_EQ(code, 0);
    std::ifstream in(wav, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The samples start after a 44-byte WAV header, and 4000 bytes are 2000 samples of 16 bits.
    // Stopping here on a short file also keeps the `substr` calls below within range.
    ASSERT_GT(bytes.size(), 44u + 4000u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 4), "WAVE");
    int loud = 0;
    int atFullScale = 0;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        // WAV samples are little-endian. The unsigned casts stop a byte of 0x80 or more from
        // spreading its sign over the other bits: bytes 0x18 0xFC give 0xFC18, which is -1000 as a
        // signed sample.
        const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
        loud += std::abs(sample) > 1000 ? 1 : 0;
        // `abs` works on an int here, so -32768 becomes 32768 without overflow and counts as full
        // scale.
        atFullScale += std::abs(sample) >= 32767 ? 1 : 0;
    }
    EXPECT_GT(loud, 1000);      // the music started with the run
    EXPECT_EQ(atFullScale, 0);  // effects on the music are limited, never clipped

    std::ifstream picture(png, std::ios::binary);
    // A PNG has its width at byte 16 and its height at byte 20, so 24 bytes are enough. If the
    // file is missing, the zeros stay and the signature check fails.
    std::string header(24, '\0');
    picture.read(header.data(), 24);
    ASSERT_EQ(header.substr(1, 3), "PNG");
    // PNG numbers are big-endian: bytes 00 00 02 1C give 2 * 256 + 28 = 540.
    const auto be32 = [&](int at) {
        return (static_cast<unsigned char>(header[at]) << 24) |
               (static_cast<unsigned char>(header[at + 1]) << 16) |
               (static_cast<unsigned char>(header[at + 2]) << 8) | static_cast<unsigned char>(header[at + 3]);
    };
    // No `--window` was given, so 540 by 960 is the size the game uses by default.
    EXPECT_EQ(be32(16), 540);
    EXPECT_EQ(be32(20), 960);
}

TEST_F(AppTest, EveryNthFrameIsWrittenWhenAsked) {
    const std::string dir = folder.Path() + "/frames";
    // The test makes the folder itself, so it does not depend on the game creating it.
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    Run({"--headless", "--frames", "30", "--screenshot-every", "10", dir, "--data-dir",
         folder.Path() + "/f"});
    // Frames are counted from 1 and the last one is included, so 30 frames at every 10th give 10,
    // 20 and 30. Frame 15 below must not exist.
    for (const char* name : {"/frame_000010.png", "/frame_000020.png", "/frame_000030.png"}) {
        std::ifstream frame(dir + name, std::ios::binary);
        EXPECT_TRUE(frame.good()) << name;
    }
    std::ifstream none(dir + "/frame_000015.png");
    EXPECT_FALSE(none.good());
}

TEST_F(AppTest, FrameStatsArePrintedAfterTheBotsLinesAndDoNotChangeTheRun) {
    const std::vector<std::string> args = {"--headless", "--autoplay", "--frames",   "240",
                                           "--seed",     "5",          "--data-dir", folder.Path() + "/s"};
    const std::string plain = Run(args);
    std::vector<std::string> timed = args;
    timed.back() = folder.Path() + "/t";
    timed.push_back("--frame-stats");
    const std::vector<std::string> lines = Lines(Run(timed));
    // The plain run prints one line, so with seven lines of statistics the indexes 0 to 7 used
    // below are valid.
    ASSERT_EQ(lines.size(), Lines(plain).size() + 7);
    // The timed run has the same seed and its own new folder, so its first line must match the
    // plain output exactly.
    EXPECT_EQ(lines[0] + "\n", plain);
    // `rfind` with position 0 can match only at the start of the line, which makes it a prefix
    // test. Measured times differ between machines, so just the wording around them is compared.
    EXPECT_EQ(lines[1].rfind("frame-stats: 240 frames, median ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(" ms (frame "), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2].rfind("frame-stats: ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(" frames over 4.00 ms"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3].rfind("frame-stats: CPU per frame by part: start ", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find(" ms, other "), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4].rfind("frame-stats: wall time per frame: median ", 0), 0u) << lines[4];
    EXPECT_NE(lines[4].find(" frames over 4.00 ms"), std::string::npos) << lines[4];
    // Headless, the fixed clock's 60 frames a second stand for the refresh, and nothing is drawn.
    EXPECT_EQ(lines[5].rfind("frame-stats: present to present: median ", 0), 0u) << lines[5];
    // 240 frames have 239 gaps between them. At 60 Hz a refresh lasts 16.67 ms, and the 25.00 ms
    // limit is one and a half of those.
    EXPECT_NE(lines[5].find(" of 239 missed the 60 Hz refresh (over 25.00 ms); 0 frames drawn"),
              std::string::npos)
        << lines[5];
    // Nothing drawn, nothing warmed.
    EXPECT_EQ(lines[6],
              "frame-stats: warm-up between frames: 0 pieces, longest 0.00 ms, 0 left; 0 kinds of "
              "pass first drawn in a frame");
    EXPECT_EQ(lines[7].rfind("frame-stats: first frame done at ", 0), 0u) << lines[7];
}

// A clip is recorded (a frame drawn for it every fourth frame), and a picture taken at each death, only
// where they can be shared or exported.
TEST_F(AppTest, AHeadlessRunDrawsTheFramesOfAClipOnlyWhenOneIsExported) {
    // Each row adds its arguments to the same short run and gives the lowest and highest number of
    // drawn frames allowed; 0 and 0 means none at all.
    const struct {
        std::vector<std::string> args;
        int leastDrawn;
        int mostDrawn;
    } cases[] = {
        // The screenshot is drawn after the last frame.
        {{"--screenshot", folder.Path() + "/last.png"}, 0, 0},
        {{"--share", "png"}, 1, 2},
        {{"--export-gif", folder.Path() + "/run.gif"}, 40, 1000},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        // The increasing `row` gives the cases the data folders `d1`, `d2` and `d3`, so no case
        // sees the settings of another.
        std::vector<std::string> args = {"--headless",   "--autoplay",
                                         "--seed",       "3",
                                         "--stop-at",    "5",
                                         "--window",     "90x160",
                                         "--data-dir",   folder.Path() + "/d" + std::to_string(++row),
                                         "--frame-stats"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::string out = Run(args);
        const auto at = out.find(" frames drawn");
        ASSERT_NE(at, std::string::npos) << out;
        // Steps back from ` frames drawn` to the nearest `; ` and reads the number after it:
        // `(over 25.00 ms); 0 frames drawn` gives 0.
        const int drawn = std::stoi(out.substr(out.rfind("; ", at) + 2));
        EXPECT_GE(drawn, c.leastDrawn) << out;
        EXPECT_LE(drawn, c.mostDrawn) << out;
    }
}

}  // namespace

TEST_F(AppTest, TheBotWritesAPictureOfEachScreenItPassesAndNoAdPictureWithoutAds) {
    const std::vector<std::string> screens = {"start",        "playing", "gameover", "settings",
                                              "characters",   "reward",  "ad",       "leaderboard",
                                              "achievements", "exit"};
    // `name` is only a label for failure messages; `ads` decides whether `--no-ads` is passed.
    const struct {
        const char* name;
        bool ads;
    } cases[] = {{"with ads", true}, {"--no-ads", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = folder.Path() + "/screens-" + (c.ads ? "ads" : "none");
        std::vector<std::string> args = {"--headless", "--capture-screens", dir,          "--seed",
                                         "3",          "--stop-at",         "5",          "--window",
                                         "270x480",    "--data-dir",        dir + "-data"};
        if (!c.ads) {
            args.push_back("--no-ads");
        }
        int code = -1;
        const std::vector<std::string> runs = Lines(Run(args, &code));
        EXPECT_EQ(code, 0);
        EXPECT_EQ(runs.size(), 1u);
        // The bot signed in on the start screen, so the run's score is on the leaderboard in the settings
        // file.
        const auto records = engine::LocalGameRecords::Open(dir + "-data/settings.db");
        ASSERT_NE(records, nullptr);
        // The size check above does not stop the test, so this one must come before `runs[0]` is
        // read.
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(records->BestScore("leaderboard_score"), Field(runs[0], "score"));
        std::vector<std::string> pictures;
        for (const std::string& screen : screens) {
            std::ifstream in(dir + "/" + screen + ".png", std::ios::binary);
            // The comparison works both ways: with ads all the listed pictures must exist, and
            // without them `ad.png` must be absent.
            const bool wanted = c.ads || screen != "ad";
            ASSERT_EQ(in.good(), wanted) << screen;
            if (!wanted) {
                continue;
            }
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The height is read from bytes 20 to 23, so a shorter file has to stop the test here.
            ASSERT_GT(bytes.size(), 24u) << screen;
            EXPECT_EQ(bytes.substr(1, 3), "PNG") << screen;
            const auto be32 = [&](int at) {
                return (static_cast<unsigned char>(bytes[at]) << 24) |
                       (static_cast<unsigned char>(bytes[at + 1]) << 16) |
                       (static_cast<unsigned char>(bytes[at + 2]) << 8) |
                       static_cast<unsigned char>(bytes[at + 3]);
            };
            EXPECT_EQ(be32(16), 270) << screen;
            EXPECT_EQ(be32(20), 480) << screen;
            // Each screen is a picture of its own, not the same frame again.
            for (std::size_t i = 0; i < pictures.size(); ++i) {
                EXPECT_NE(pictures[i], bytes) << screen << " is the same picture as an earlier screen";
            }
            // The bytes are not needed after the comparisons, so they are moved into the list.
            // That list is new for each case, so pictures with and without ads are not compared
            // with each other.
            pictures.push_back(std::move(bytes));
        }
    }
}

namespace {

TEST_F(AppTest, TheLastRunsClipIsExportedAsAGifAndAsFrames) {
    const std::string gif = folder.Path() + "/run.gif";
    const std::string frames = folder.Path() + "/clip";
    int code = -1;
    Run({"--headless", "--autoplay", "--seed", "3", "--stop-at", "2", "--window", "180x320", "--data-dir",
         folder.Path() + "/d", "--export-gif", gif, "--clip-frames", frames},
        &code);
    EXPECT_EQ(code, 0);
    const engine::testing::DecodedGif decoded = engine::testing::DecodeGif(gif);
    ASSERT_TRUE(decoded.error.empty()) << decoded.error;
    EXPECT_EQ(decoded.width, 320);
    // The clip is 320 wide whatever the window's width, and 320 * 320 / 180 = 568.9 rounds to 569.
    EXPECT_EQ(decoded.height, 569) << "the clip keeps the window's aspect";
    // In a GIF, a loop count of 0 means repeating without end.
    EXPECT_EQ(decoded.loop, 0);
    ASSERT_GT(decoded.frames.size(), 0u);
    // At the 15 frames a second used below, 45 frames are a clip of three seconds.
    EXPECT_LE(decoded.frames.size(), 45u);
    int written = 0;
    // Looks past the limit of 45 so that surplus files, up to `f059.png`, would be counted and
    // break the match with the GIF.
    for (std::size_t i = 0; i < 60; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/f%03zu.png", i);
        written += std::ifstream(frames + name).good() ? 1 : 0;
    }
    EXPECT_EQ(written, static_cast<int>(decoded.frames.size())) << "one PNG per frame of the clip";
    int total = 0;
    for (int delay : decoded.delays) {
        total += delay;
    }
    // GIF delays are whole hundredths of a second, but a frame at 15 a second lasts 6.67. The sum
    // must be the exact length rounded up: 45 frames give 4514 / 15 = 300, where a fixed delay of
    // 6 would give 270 and 7 would give 315.
    EXPECT_EQ(total, (static_cast<int>(decoded.frames.size()) * 100 + 14) / 15);
}

TEST_F(AppTest, AnExportThatCannotBeWrittenIsRefusedBeforeTheRun) {
    int code = -1;
    const std::string out =
        Run({"--headless", "--autoplay", "--seed", "3", "--stop-at", "1", "--window", "90x160", "--data-dir",
             folder.Path() + "/d", "--export-gif", folder.Path() + "/no/such/folder/run.gif"},
            &code);
    // The unwritable path is reported with code 2, and the empty output shows that no run line was
    // printed first.
    EXPECT_EQ(code, 2);
    EXPECT_EQ(out, "") << "no run was played";
}

}  // namespace

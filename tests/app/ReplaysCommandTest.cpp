/*
 * Checks the game's `replays`, `verify` and `--challenge` command lines by running the game as a
 * separate process and comparing its exit code, output and error text. The stored runs come either
 * from the fixture, which writes them straight into `settings.db`, or from the game itself playing
 * headless. The data folder on disk is all that passes from one process to the next, so each step
 * relies on what the earlier ones left there. Results are expected on the output, while refusals
 * and notices go to the error text and leave the output empty.
 */
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/store/ReplayArchive.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameProcess.h"

namespace {

// 2027-01-01 00:00 UTC.
constexpr std::int64_t kNewYear = 1798761600;

// The game's data folder with three kept runs, written as the game keeps them.
class ReplaysCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        auto archive = engine::ReplayArchive::Open(dir + "/settings.db", reason);
        ASSERT_NE(archive, nullptr) << reason;
        // The highest score, 30, is in the middle and the newest run has the lowest, 7, so best
        // and last fall on different rows. The leading 0 is not the listed ID: the runs come out
        // as 1, 2 and 3.
        archive->Add({0, "CODE-ONE", 12, 41, kNewYear + 5, "run"});
        archive->Add({0, "CODE-TWO", 30, 42, kNewYear + 3600, "daily"});
        archive->Add({0, "CODE-THREE", 7, 43, kNewYear + 7200, "challenge"});
    }

    // Must stay declared before `dir`, whose initializer calls `folder.Path()`; members are
    // initialized in declaration order.
    TempFolder folder;
    const std::string dir = folder.Path() + "/data";
};

TEST_F(ReplaysCommandTest, ListsTheKeptRunsAndMarksTheBestAndTheLast) {
    const GameRun run = RunGameProcess({"replays", "list", "--data-dir", dir});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              "ID  PLAYED (UTC)         SCORE  KIND       SEED\n"
              "1   2027-01-01 00:00:05     12  run        41\n"
              "2   2027-01-01 01:00:00     30  daily      42  best\n"
              "3   2027-01-01 02:00:00      7  challenge  43  last\n");
}

TEST_F(ReplaysCommandTest, ExportsOneRunsCodeOnALineOfItsOwn) {
    // With IDs 1 to 3 kept, "4" and "0" match no run, and "01" is refused although run 1 exists,
    // so an ID has to be written exactly as listed.
    const struct {
        const char* which;
        int code;
        const char* out;
    } cases[] = {
        {"best", 0, "CODE-TWO\n"},
        {"last", 0, "CODE-THREE\n"},
        {"1", 0, "CODE-ONE\n"},
        {"4", 1, ""},
        {"0", 1, ""},
        {"01", 1, ""},
        {"first", 1, ""},
    };
    for (const auto& c : cases) {
        const GameRun run = RunGameProcess({"replays", "export", c.which, "--data-dir", dir});
        EXPECT_EQ(run.code, c.code) << c.which << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.which;
        if (c.code != 0) {
            // A refusal points the player to the command that shows the valid IDs.
            EXPECT_NE(run.err.find("replays list"), std::string::npos) << run.err;
        }
    }
}

TEST_F(ReplaysCommandTest, WhatIsNotAReplayInTheFileNeverReachesTheTerminal) {
    {
        // The inner block closes this archive before the game process opens the same file.
        std::string reason;
        auto archive = engine::ReplayArchive::Open(dir + "/settings.db", reason);
        ASSERT_NE(archive, nullptr) << reason;
        // A score of 99 beats the fixture's 30, so `export best` below has to pick this entry.
        archive->Add({0, "\x1b]0;owned\x07CODE", 99, 44, kNewYear + 9000, "\x1b[2J"});
    }
    const GameRun list = RunGameProcess({"replays", "list", "--data-dir", dir});
    EXPECT_EQ(list.code, 0);
    // The unprintable kind is listed as "?", and the row keeps its score, seed and mark.
    EXPECT_NE(list.out.find("99  ?          44  best"), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find('\x1b'), std::string::npos);
    const GameRun exported = RunGameProcess({"replays", "export", "best", "--data-dir", dir});
    EXPECT_EQ(exported.code, 1);
    EXPECT_EQ(exported.out, "");
    EXPECT_NE(exported.err.find("damaged"), std::string::npos) << exported.err;
    EXPECT_EQ(exported.err.find('\x1b'), std::string::npos);
}

// The lines of `text`.
std::vector<std::string> Lines(const std::string& text) {
    // A final newline adds no empty line: "a\nb\n" gives two entries, which the counts below rely
    // on.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(KeptRuns, EachRunOfALaunchIsWrittenKeptAndVerifiesAndAChallengePlaysItsCourse) {
    TempFolder folder;
    const std::string dir = folder.Path() + "/data";
    const std::string out = folder.Path() + "/runs.txt";
    const GameRun played = RunGameProcess({"--headless", "--autoplay", "--runs", "2", "--stop-at", "6",
                                           "--seed", "7", "--data-dir", dir, "--replay-out", out});
    ASSERT_EQ(played.code, 0) << played.err;
    std::ifstream file(out);
    const std::vector<std::string> codes = Lines(std::string(std::istreambuf_iterator<char>(file), {}));
    ASSERT_EQ(codes.size(), 2u);
    const GameRun verified = RunGameProcess({"verify", out});
    EXPECT_EQ(verified.code, 0) << verified.out << verified.err;
    EXPECT_EQ(Lines(verified.out).size(), 2u);
    const std::vector<std::string> kept = Lines(RunGameProcess({"replays", "list", "--data-dir", dir}).out);
    // The heading plus one row for each of the two runs.
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(RunGameProcess({"replays", "export", "last", "--data-dir", dir}).out, codes[1] + "\n");

    // The first run's code as a friend's challenge, in another folder: the same course, as a challenge run.
    const std::string friendDir = folder.Path() + "/friend";
    const GameRun challenge =
        RunGameProcess({"--headless", "--autoplay", "--runs", "1", "--stop-at", "6", "--challenge",
                        "https://127.0.0.1/blockhop/#c=" + codes[0], "--data-dir", friendDir});
    ASSERT_EQ(challenge.code, 0) << challenge.err;
    // No `--seed` is passed here, so the 7 can only come from the first run's code.
    EXPECT_NE(challenge.out.find("\"seed\":7,"), std::string::npos) << challenge.out;
    const std::string listed = RunGameProcess({"replays", "list", "--data-dir", friendDir}).out;
    // The only run in a fresh folder is both best and last.
    EXPECT_NE(listed.find("challenge  7  best  last"), std::string::npos) << listed;
}

TEST(KeptRuns, AChallengeThatDoesNotHoldUpIsRefusedWithItsReason) {
    TempFolder folder;
    for (const std::string& bad :
         {std::string("garbage!"), std::string("AQEHAAYGBgYG"), std::string(5000, 'A')}) {
        const GameRun run = RunGameProcess(
            {"--headless", "--challenge", bad, "--data-dir", folder.Path() + "/d", "--frames", "5"});
        // Only the first 20 characters are shown, so the 5000-character case does not flood a
        // failure message.
        EXPECT_EQ(run.code, 1) << bad.substr(0, 20);
        EXPECT_NE(run.err.find("this challenge cannot be played: "), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(ReplaysCommandWithoutRuns, SaysSoAndAnUnreadableStoreIsAnError) {
    TempFolder folder;
    // An absent store is an empty list for `list`, which succeeds with a notice, but `export`
    // fails because it has no run to give.
    const GameRun none = RunGameProcess({"replays", "list", "--data-dir", folder.Path() + "/nothing"});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("no runs kept"), std::string::npos) << none.err;
    EXPECT_EQ(RunGameProcess({"replays", "export", "best", "--data-dir", folder.Path() + "/nothing"}).code,
              1);
    // Not a database: refused with the reason, nothing changed.
    std::ofstream(folder.Path() + "/settings.db") << std::string(4096, 'x');
    const GameRun garbage = RunGameProcess({"replays", "list", "--data-dir", folder.Path()});
    EXPECT_EQ(garbage.code, 1);
    EXPECT_NE(garbage.err.find("cannot read"), std::string::npos) << garbage.err;
}

}  // namespace

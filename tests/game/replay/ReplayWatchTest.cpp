#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "game/replay/ReplayCode.h"
#include "tests/game/replay/ReplayCorpus.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameProcess.h"

namespace {

// Watching a replay headless plays it in the whole game (screens, sounds, the store's progress) to the
// same end as the verifier, prints that run's report and saves nothing.
TEST(ReplayWatchTest, AWatchedReplayEndsAsVerifiedAndSavesNothing) {
    TempFolder folder;
    const std::vector<CorpusEntry> corpus = ReadCorpus();
    ASSERT_GE(corpus.size(), 2u);
    const std::string file = folder.Path() + "/replays.txt";
    std::ofstream(file) << corpus[1].code << "\n" << corpus[0].code << "\n";
    for (const std::string& argument : {corpus[1].code, "http://127.0.0.1:8080/#r=" + corpus[1].code, file}) {
        SCOPED_TRACE(argument);
        const std::string data = folder.Path() + "/data";
        const GameRun watch = RunGameProcess({"--headless", "--replay", argument, "--data-dir", data});
        const GameRun verify = RunGameProcess({"verify", corpus[1].code});
        EXPECT_EQ(watch.code, 0) << watch.err;
        EXPECT_EQ(verify.code, 0) << verify.err;
        EXPECT_EQ(watch.out, verify.out);
        EXPECT_NE(watch.out.find("\"hash\":\"" + corpus[1].hash + "\""), std::string::npos) << watch.out;
        EXPECT_FALSE(std::filesystem::exists(data)) << "a watched run saves nothing";
    }
}

// A player whose game plays on a server watches a replay all the same, offline: nothing of it is sent,
// and no credential or outbox is made for it.
TEST(ReplayWatchTest, AReplayIsWatchedOfflineWithAServerSet) {
    TempFolder folder;
    const std::string data = folder.Path() + "/data";
    const std::string code = ReadCorpus().at(0).code;
    ASSERT_EQ(
        RunGameProcess({"prefs", "set", "online_server", "http://127.0.0.1:9", "--data-dir", data}).code, 0);
    const GameRun watch = RunGameProcess({"--headless", "--replay", code, "--data-dir", data});
    const GameRun verify = RunGameProcess({"verify", code});
    EXPECT_EQ(watch.code, 0) << watch.err;
    EXPECT_EQ(watch.out, verify.out);
    EXPECT_FALSE(std::filesystem::exists(data + "/online-outbox.db"));
    EXPECT_FALSE(std::filesystem::exists(data + "/online-credential.json"));
}

TEST(ReplayWatchTest, AReplayThatCannotBeWatchedIsRefusedWithItsReason) {
    TempFolder folder;
    const struct {
        const char* name;
        std::string argument;
        const char* says;
    } cases[] = {
        {"a cut code", ReadCorpus().at(0).code.substr(0, 20), "bad checksum"},
        {"not a code", "!!", "not a base64url code"},
        {"an empty file", folder.Path() + "/empty.txt", "no replay in"},
        {"a folder", folder.Path(), "cannot read"},
    };
    std::ofstream(folder.Path() + "/empty.txt") << "\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GameRun watch =
            RunGameProcess({"--headless", "--replay", c.argument, "--data-dir", folder.Path() + "/d"});
        EXPECT_EQ(watch.code, 1);
        EXPECT_EQ(watch.out, "");
        EXPECT_NE(watch.err.find(c.says), std::string::npos) << watch.err;
    }
}

}  // namespace

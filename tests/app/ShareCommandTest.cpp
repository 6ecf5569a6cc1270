/*
 * Plays a short seeded run in a separate headless game process that shares at its end, then judges
 * the share from outside: by the exit code, the JSON line on standard output and the file in the
 * data folder. A fresh fixture per test gives each run its own folder, so a file found there comes
 * from that run.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/GameFixture.h"
#include "tests/support/GameProcess.h"

namespace {

// The bot's share through the real scene's share card, as a player would press it.
class ShareCommandTest : public ::testing::Test {
protected:
    // The game process inherits this environment, so a key set on the developer's machine would
    // otherwise change the clip test's outcome.
    void SetUp() override { unsetenv("BLOCKHOP_GIPHY_API_KEY"); }
    GameRun Share(const char* format) {
        return RunGameProcess({"--headless", "--autoplay", "--seed", "3", "--stop-at", "5", "--share", format,
                               "--data-dir", folder.Path()});
    }
    static std::string ShareLine(const std::string& out) {
        // Without a share line the result is empty, which fails both tests' comparisons.
        const auto at = out.find("{\"share\":");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    }
    TempFolder folder;
};

TEST_F(ShareCommandTest, APictureShareSavesTheShotInTheDataFolder) {
    const GameRun run = Share("png");
    const std::string picture = folder.Path() + "/shared/screenshot.png";
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ShareLine(run.out), "{\"share\":\"png\",\"result\":\"shared\",\"file\":\"" + picture + "\"}")
        << run.out;
    EXPECT_TRUE(std::filesystem::exists(picture));
}

TEST_F(ShareCommandTest, AClipShareWithoutAGiphyKeyFailsWithTheAlertsText) {
    const GameRun run = Share("gif");
    const std::string line = ShareLine(run.out);
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_EQ(line.find("{\"share\":\"gif\",\"result\":\"failed\",\"error\":"), 0u) << run.out;
    EXPECT_NE(line.find("no Giphy API key is set"), std::string::npos) << line;
    // The clip was exported before the upload was refused.
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/shared/animated_screenshot.gif"));
}

}  // namespace

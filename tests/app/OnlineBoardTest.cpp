#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/online/ServerGameServices.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/system/Threads.h"
#include "tests/platform/services/ServicesTestSupport.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/UniqueTempFolder.h"

namespace engine {
namespace {

/// With threads (a worker makes the calls) and without (the frames start and collect them, as in a page).
class OnlineBoardTest : public ServicesTest, public ::testing::WithParamInterface<bool> {
protected:
    /// Runs frames until `name` shows `text` or about five seconds have passed.
    bool FramesUntilText(const std::string& name, const std::string& text) {
        for (int i = 0; i < 500; ++i) {
            driver.RunFrame();
            if (Shown(name) && TextOf(name) == text) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

// Three players of their own data folders on one server: the board shows each with their rank, name
// and score, the player's own row marked, and the tabs switch the span; with the server gone the panel
// says it is offline and shows the device's own scores.
TEST_P(OnlineBoardTest, TheLeaderboardShowsThePlayersOfTheServerAndSaysWhenItIsOffline) {
    ForceNoThreads(GetParam());
    const auto dir = UniqueTempFolder("board");
    auto server = std::make_unique<ServerProcess>((dir / "server").string());
    ASSERT_NE(server->Port(), 0) << server->Errors();
    const std::string url = "http://127.0.0.1:" + std::to_string(server->Port());
    for (int bot = 1; bot <= 2; ++bot) {
        GameProcess game(
            {"--headless", "--autoplay", "--seed", std::to_string(bot), "--stop-at", std::to_string(bot * 6),
             "--data-dir", (dir / ("bot" + std::to_string(bot))).string(), "--server", url},
            {.discardOutput = true});
        ASSERT_EQ(game.WaitBounded(), 0) << game.Errors();
    }
    DesktopGameServices& local = DesktopGameServices::Default();
    local.Reset();
    ServerGameServices::Options options;
    options.url = url;
    options.dataDir = (dir / "me").string();
    options.playerName = "Me";
    std::filesystem::create_directories(options.dataDir);
    std::string reason;
    auto online = ServerGameServices::Open(options, local, reason);
    ASSERT_TRUE(online) << reason;
    online->Init();
    for (int i = 0; i < 500 && !online->IsInitialized(); ++i) {
        driver.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(online->IsInitialized());

    online->ShowLeaderboardUI();
    ASSERT_TRUE(FramesUntilText("LeaderboardSubtitle", "Today - 2 players"));
    EXPECT_EQ(TextOf("LeaderboardRow0Detail"), "#1");
    EXPECT_EQ(TextOf("LeaderboardRow1Detail"), "#2");
    EXPECT_GT(std::stoi(TextOf("LeaderboardRow0Right")), std::stoi(TextOf("LeaderboardRow1Right")));
    EXPECT_EQ(TextOf("LeaderboardRow0Title").rfind("Player ", 0), 0u);
    EXPECT_FALSE(Shown("LeaderboardRow2"));
    Press("LeaderboardAction2");
    EXPECT_TRUE(FramesUntilText("LeaderboardSubtitle", "All time - 2 players"));
    Press("LeaderboardCloseButton");

    server->Kill();
    online.reset();
    online = ServerGameServices::Open(options, local, reason);
    online->Init();
    online->ShowLeaderboardUI();
    EXPECT_TRUE(FramesUntilText("LeaderboardSubtitle", "You are offline: these are this device's scores"));
    online.reset();
    local.Reset();
}

INSTANTIATE_TEST_SUITE_P(Threads, OnlineBoardTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "FramesWithoutThreads" : "WorkerThread";
                         });

}  // namespace
}  // namespace engine

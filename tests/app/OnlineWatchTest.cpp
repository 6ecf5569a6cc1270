#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/SessionWatch.h"
#include "game/flow/GameManager.h"
#include "game/flow/RunSeeds.h"
#include "game/progress/CoinManager.h"
#include "game/progress/ScoreManager.h"
#include "platform/core/GameObject.h"
#include "platform/online/ServerGameServices.h"
#include "platform/online/ServiceHttp.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/store/Settings.h"
#include "platform/ui/UiLabel.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ScreensFixture.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/UniqueTempFolder.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game scene of a player whose device played on a real server: its board's entries are watched
// from the server, and its achievements are the server's grants.
class OnlineWatchTest : public ScreensFixture {
protected:
    ~OnlineWatchTest() override {
        engine::GameServices::Use(nullptr);
        watch.reset();
        online.reset();
        engine::DesktopGameServices::Default().Reset();
    }

    void OpenOnline() {
        engine::ServerGameServices::Options options;
        options.url = url;
        options.dataDir = device;
        options.callTimeoutMs = 3000;
        std::string reason;
        online = engine::ServerGameServices::Open(options, engine::DesktopGameServices::Default(), reason);
        ASSERT_TRUE(online) << reason;
        engine::GameServices::Use(online.get());
        online->SetRunWatcher([this](const std::string& code) { watch->WatchOrSayWhy(code); });
        online->Init();
    }
    // Frames on the fixed clock with a moment between them for the services' worker, up to about five
    // seconds of waiting.
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    bool ShownNamed(const std::string& name) {
        engine::GameObject* object = runtime->Find(name);
        return object != nullptr && object->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& name) {
        engine::GameObject* object = runtime->Find(name);
        auto* label = object != nullptr ? object->GetComponent<engine::UiLabel>() : nullptr;
        return label != nullptr ? label->Text() : "<none>";
    }
    bool InState(GameState state) {
        return GameManager::Instance() != nullptr && GameManager::Instance()->GetGameState() == state;
    }

    std::filesystem::path dir = UniqueTempFolder("watch");
    std::string url;
    std::string device = (dir / "device").string();
    std::unique_ptr<engine::ServerGameServices> online;
    std::unique_ptr<SessionWatch> watch = std::make_unique<SessionWatch>(*runtime);
};

TEST_F(OnlineWatchTest, ABoardEntryIsWatchedFromTheServerAndTheAchievementsAreTheServersGrants) {
    ServerProcess server((dir / "server").string(), {"--log-requests"});
    ASSERT_NE(server.Port(), 0) << server.Errors();
    url = "http://127.0.0.1:" + std::to_string(server.Port());
    // The device's one run, which passes through exactly 10 on this course.
    GameProcess bot(
        {"--headless", "--autoplay", "--seed", "7", "--stop-at", "12", "--data-dir", device, "--server", url},
        {.discardOutput = true});
    ASSERT_EQ(bot.WaitBounded(), 0) << bot.Errors();
    const std::string credential =
        ReadFile(std::filesystem::path(device) / engine::ServerGameServices::kCredentialFile);
    const std::string player = nlohmann::json::parse(credential)["player"];
    const engine::ServiceAnswer grants =
        engine::CallService("GET", url + "/v1/players/" + player + "/achievements", "", "", "", 3000);
    ASSERT_EQ(grants.status, 200) << grants.body;
    const nlohmann::json granted = nlohmann::json::parse(grants.body)["achievements"];
    ASSERT_FALSE(granted.empty()) << grants.body;

    LoadScreens();
    OpenOnline();
    ASSERT_TRUE(FramesUntil([&] { return online->IsInitialized(); }));
    // The sign-in brings the board's record of the device (the bot's run) into the best.
    ASSERT_TRUE(FramesUntil([&] { return Quillo::ScoreManager::Instance()->HighScore() > 0; }));
    const int best = Quillo::ScoreManager::Instance()->HighScore();
    const int coins = Quillo::CoinManager::Instance()->Coins();

    // The achievements panel: the server's grants, with the game's titles, the rest locked.
    Screens().ShowAchievementsUI();
    ASSERT_TRUE(FramesUntil([&] { return ShownNamed("AchievementsPanel"); }));
    EXPECT_EQ(TextOf("AchievementsSubtitle"), std::to_string(granted.size()) + " of 10 unlocked");
    for (int row = 0; row < 10; ++row) {
        const std::string name = "achievement_score_" + std::to_string(10 * (row + 1));
        const bool isGranted = grants.body.find("\"" + name + "\"") != std::string::npos;
        EXPECT_EQ(TextOf("AchievementsRow" + std::to_string(row) + "Right") != "Locked", isGranted) << name;
    }
    Press(*runtime->Find("AchievementsCloseButton"));

    // A press on the board's entry fetches its run and watches it as it happened.
    Press(Screens().leaderboardBtn);
    ASSERT_TRUE(FramesUntil([&] { return ShownNamed("LeaderboardRow0Play"); }));
    const int boardScore = std::stoi(TextOf("LeaderboardRow0Right"));
    ASSERT_TRUE(GameFixture::Press(*runtime->Find("LeaderboardRow0")));
    ASSERT_TRUE(FramesUntil([&] { return watch->Watching() && InState(GameState::Playing); }))
        << server.Errors();
    EXPECT_FALSE(ShownNamed("LeaderboardPanel"));
    EXPECT_EQ(RunSeeds::CurrentRunSeed(), 7u);
    RunFrames(20);
    Tap();
    ASSERT_TRUE(RunUntil([&] { return InState(GameState::GameOver); }, 3000));
    EXPECT_EQ(Quillo::ScoreManager::Instance()->Score(), boardScore);
    driver->RunSeconds(1.1);
    EXPECT_FALSE(watch->Watching());
    EXPECT_EQ(Quillo::ScoreManager::Instance()->HighScore(), best);
    EXPECT_EQ(Quillo::CoinManager::Instance()->Coins(), coins);
    EXPECT_EQ(online->PendingRuns(), 0) << "a watched run is not sent";
    EXPECT_NE(server.Errors().find("GET /v1/runs/{id} 200"), std::string::npos) << server.Errors();

    // With the server gone, the device's own unlocks under a line that says so.
    server.Kill();
    Screens().ShowAchievementsUI();
    ASSERT_TRUE(FramesUntil([&] { return ShownNamed("AchievementsPanel"); }));
    EXPECT_TRUE(FramesUntil([&] {
        return TextOf("AchievementsSubtitle") == "You are offline: these are this device's achievements";
    }));
}

// A server that cannot be reached from the start: the leaderboard and achievements buttons show the
// device's own records under a line that says so.
TEST_F(OnlineWatchTest, WithTheServerDownThePanelsShowTheDevicesOwnRecords) {
    {
        ServerProcess gone((dir / "server").string());
        ASSERT_NE(gone.Port(), 0) << gone.Errors();
        url = "http://127.0.0.1:" + std::to_string(gone.Port());
        gone.Stop();
    }
    std::filesystem::create_directories(device);
    LoadScreens();
    OpenOnline();
    ASSERT_TRUE(FramesUntil([&] { return online->CanShowRecords(); }));
    EXPECT_FALSE(online->IsInitialized());
    const struct {
        std::function<void()> open;
        const char* prefix;
        const char* says;
    } panels[] = {
        {[&] { Press(Screens().leaderboardBtn); }, "Leaderboard",
         "You are offline: these are this device's scores"},
        {[&] { Screens().ShowAchievementsUI(); }, "Achievements",
         "You are offline: these are this device's achievements"},
    };
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.prefix);
        panel.open();
        ASSERT_TRUE(FramesUntil([&] { return ShownNamed(std::string(panel.prefix) + "Panel"); }));
        EXPECT_EQ(TextOf(std::string(panel.prefix) + "Subtitle"), panel.says);
        Press(*runtime->Find(std::string(panel.prefix) + "CloseButton"));
        RunFrames(30);
    }
}

// A run the server does not have is not watched: the player is told why, and nothing starts.
TEST_F(OnlineWatchTest, ARunTheServerLacksSaysWhy) {
    ServerProcess server((dir / "server").string());
    ASSERT_NE(server.Port(), 0) << server.Errors();
    url = "http://127.0.0.1:" + std::to_string(server.Port());
    std::filesystem::create_directories(device);
    LoadScreens();
    OpenOnline();
    ASSERT_TRUE(FramesUntil([&] { return online->IsInitialized(); }));
    online->WatchRun("AAAAAAAAAAAAAAAAAAAAAA");
    ASSERT_TRUE(FramesUntil([&] { return ShownNamed("AlertButton0"); }));
    EXPECT_NE(TextOf("AlertMessage").find("cannot be watched"), std::string::npos) << TextOf("AlertMessage");
    EXPECT_FALSE(watch->Watching());
    EXPECT_TRUE(InState(GameState::Prepare));
}

}  // namespace

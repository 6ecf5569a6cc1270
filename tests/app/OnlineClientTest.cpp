#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/online/ServerGameServices.h"
#include "platform/online/ServiceHttp.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/tasks/MainThreadQueue.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/UniqueTempFolder.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

std::string Url(int port) {
    return "http://127.0.0.1:" + std::to_string(port);
}

int logins = 0;
void CountLogin() {
    ++logins;
}

/// Drains the main-thread queue until `done` or about five seconds have passed.
template <typename Done>
bool PumpUntil(Done done) {
    for (int i = 0; i < 500 && !done(); ++i) {
        engine::MainThreadQueue::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

std::unique_ptr<engine::ServerGameServices> OpenOnline(const std::string& url, const std::string& dataDir) {
    engine::ServerGameServices::Options options;
    options.url = url;
    options.dataDir = dataDir;
    options.firstRetryMs = 50;
    options.maxRetryMs = 200;
    options.callTimeoutMs = 3000;
    std::string reason;
    auto online = engine::ServerGameServices::Open(options, engine::DesktopGameServices::Default(), reason);
    EXPECT_TRUE(online) << reason;
    return online;
}

// The game itself, pointed at a real server: it registers once, keeps the credential owner-only, signs
// in at every start with it and loads the player's record from the all-time board.
TEST(OnlineClient, TheGameRegistersOnceAndSignsInWithTheKeptCredential) {
    const auto dir = UniqueTempFolder("online");
    ServerProcess server((dir / "server").string(), {"--log-requests"});
    ASSERT_NE(server.Port(), 0) << server.Errors();
    const std::string data = (dir / "game").string();
    std::string credential;
    for (int launch = 0; launch < 2; ++launch) {
        GameProcess game({"--headless", "--frames", "30", "--data-dir", data, "--server", Url(server.Port())},
                         {.discardOutput = true});
        ASSERT_EQ(game.WaitBounded(), 0) << game.Errors();
        struct stat info {};
        ASSERT_EQ(stat((dir / "game" / engine::ServerGameServices::kCredentialFile).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        const std::string kept = ReadFile(dir / "game" / engine::ServerGameServices::kCredentialFile);
        if (launch == 1) {
            EXPECT_EQ(kept, credential);
        }
        credential = kept;
    }
    const std::string log = server.Errors();
    EXPECT_EQ(Count(log, "POST /v1/players 201"), 1) << log;
    EXPECT_EQ(Count(log, "POST /v1/sessions 200"), 2) << log;
}

// The game started while its server is down plays and queues its runs; started again once the server
// is up, it delivers them, and its best is on the all-time board.
TEST(OnlineClient, RunsPlayedWhileTheServerIsDownReachTheBoardOnceItIsUp) {
    const auto dir = UniqueTempFolder("online");
    int port = 0;
    {
        ServerProcess first((dir / "server").string());
        ASSERT_NE(first.Port(), 0) << first.Errors();
        port = first.Port();
        first.Stop();
    }
    const std::string data = (dir / "game").string();
    {
        GameProcess game({"--headless", "--autoplay", "--runs", "2", "--stop-at", "6", "--data-dir", data,
                          "--server", Url(port)},
                         {.discardOutput = true});
        ASSERT_EQ(game.WaitBounded(), 0) << game.Errors();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "game" / engine::ServerGameServices::kCredentialFile));
    ServerProcess server((dir / "server").string(),
                         {"--log-requests", "--listen", "127.0.0.1:" + std::to_string(port)});
    ASSERT_EQ(server.Port(), port) << server.Errors();
    GameProcess game({"--headless", "--frames", "30", "--data-dir", data, "--server", Url(port)},
                     {.discardOutput = true});
    ASSERT_EQ(game.WaitBounded(), 0) << game.Errors();
    const std::string log = server.Errors();
    EXPECT_EQ(Count(log, "POST /v1/runs 201"), 2) << log;
    const std::string credential = ReadFile(dir / "game" / engine::ServerGameServices::kCredentialFile);
    const std::string player = credential.substr(credential.find("\"player\":\"") + 10, 16);
    const engine::ServiceAnswer record = engine::CallService(
        "GET", Url(port) + "/v1/leaderboards/leaderboard_score/players/" + player + "?span=all", "", "", "",
        3000);
    EXPECT_EQ(record.status, 200) << record.body;
    const std::size_t score = record.body.find("\"score\":");
    ASSERT_NE(score, std::string::npos) << record.body;
    EXPECT_GE(std::stoi(record.body.substr(score + 8)), 6) << record.body;
}

// Each run reaches the server once: the run just played, a new best among them, is queued as it ends,
// and the score reports that ask for the device's best (every game-over screen, the sign-in's
// reconcile) send nothing again, in this launch or the next.
TEST(OnlineClient, EveryRunIsSentOnceANewBestToo) {
    const auto dir = UniqueTempFolder("online");
    ServerProcess server((dir / "server").string(), {"--log-requests"});
    ASSERT_NE(server.Port(), 0) << server.Errors();
    const std::string data = (dir / "game").string();
    {
        GameProcess game({"--headless", "--autoplay", "--runs", "3", "--stop-at", "4", "--data-dir", data,
                          "--server", Url(server.Port())},
                         {.discardOutput = true});
        ASSERT_EQ(game.WaitBounded(), 0) << game.Errors();
    }
    GameProcess again({"--headless", "--frames", "30", "--data-dir", data, "--server", Url(server.Port())},
                      {.discardOutput = true});
    ASSERT_EQ(again.WaitBounded(), 0) << again.Errors();
    const std::string log = server.Errors();
    EXPECT_EQ(Count(log, "POST /v1/runs "), 3) << log;
    EXPECT_EQ(Count(log, "POST /v1/runs 201"), 3) << log;
}

TEST(OnlineClient, TheGameRefusesPlainHttpToAnotherMachine) {
    const auto dir = UniqueTempFolder("online");
    GameProcess game(
        {"--headless", "--frames", "5", "--data-dir", dir.string(), "--server", "http://example.com"},
        {.discardOutput = true});
    EXPECT_EQ(game.WaitBounded(), 1);
    EXPECT_NE(game.Errors().find("http:// is only for a server on this machine"), std::string::npos)
        << game.Errors();
    EXPECT_FALSE(std::filesystem::exists(dir / engine::ServerGameServices::kCredentialFile));
}

// Runs finished while the server is down are on disk at once: a game killed with SIGKILL still has
// them at its next start, which sends them in order once the server is up. A run leaves the outbox only
// on a definitive answer (a refusal of the run itself); one the server could not take yet stays.
TEST(OnlineClient, TheOutboxOutlivesAKillAndKeepsWhatTheServerCouldNotTakeYet) {
    const auto dir = UniqueTempFolder("online");
    int port = 0;
    {
        ServerProcess first((dir / "server").string());
        ASSERT_NE(first.Port(), 0) << first.Errors();
        port = first.Port();
        first.Stop();
    }
    const std::string data = (dir / "game").string();
    std::filesystem::create_directories(data);
    const std::string damaged = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    const std::string waiting = "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto online = OpenOnline(Url(port), data);
        online->Init();
        online->QueueRun(damaged);
        online->QueueRun(waiting);
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // One run per player, then a long wait: the second run is told to come back later.
    ServerProcess server((dir / "server").string(), {"--log-requests", "--rate-player", "0.001", "--listen",
                                                     "127.0.0.1:" + std::to_string(port)});
    ASSERT_EQ(server.Port(), port) << server.Errors();
    logins = 0;
    engine::GameServices::UserLoginSucceeded.Add(&CountLogin);
    {
        auto online = OpenOnline(Url(port), data);
        ASSERT_EQ(online->PendingRuns(), 2);
        online->Init();
        EXPECT_TRUE(PumpUntil([&] { return logins == 1 && online->PendingRuns() == 1; }));
        // The server answered 429 for the second: it stays, tried again after the pause it asked for.
        EXPECT_TRUE(PumpUntil([&] { return Count(server.Errors(), "POST /v1/runs 429") >= 1; }))
            << server.Errors();
        EXPECT_TRUE(online->WaitUntilIdle(3000));
        EXPECT_EQ(online->PendingRuns(), 1);
        EXPECT_TRUE(online->IsInitialized());
    }
    engine::GameServices::UserLoginSucceeded.Remove(&CountLogin);
    const std::string log = server.Errors();
    EXPECT_EQ(Count(log, "POST /v1/runs 422"), 1) << log;
    EXPECT_EQ(Count(log, "POST /v1/runs 429"), 1) << log;
    EXPECT_LT(log.find("POST /v1/runs 422"), log.find("POST /v1/runs 429")) << log;
}

// The player's record is loaded from the all-time board (none yet: nullopt, once); a token that expired
// is met with 401, and the client signs in again and sends on. The server's clock counts whole seconds,
// so a token of three lasts more than two: the new one outlives its resend on a busy machine, and the
// first has ended after the wait.
TEST(OnlineClient, TheRecordComesFromTheAllTimeBoardAndAnExpiredTokenSignsInAgain) {
    const auto dir = UniqueTempFolder("online");
    ServerProcess server((dir / "server").string(), {"--log-requests", "--session-seconds", "3"});
    ASSERT_NE(server.Port(), 0) << server.Errors();
    auto online = OpenOnline(Url(server.Port()), dir.string());
    online->Init();
    EXPECT_TRUE(PumpUntil([&] { return online->IsInitialized(); }));
    int answers = 0;
    std::optional<std::int64_t> record = 7;
    online->LoadLocalUserScore("Score", [&](const std::string&, std::optional<std::int64_t> score) {
        ++answers;
        record = score;
    });
    EXPECT_TRUE(PumpUntil([&] { return answers == 1; }));
    EXPECT_EQ(record, std::nullopt);
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    online->QueueRun(std::string(9000, 'A'));
    EXPECT_TRUE(online->WaitUntilDelivered(5000));
    const std::string log = server.Errors();
    EXPECT_EQ(Count(log, "POST /v1/players 201"), 1) << log;
    EXPECT_EQ(Count(log, "POST /v1/sessions 200"), 2) << log;
    EXPECT_EQ(Count(log, "POST /v1/runs 401"), 1) << log;
    EXPECT_EQ(Count(log, "POST /v1/runs 413"), 1) << log;
    EXPECT_EQ(Count(log, "GET /v1/leaderboards/{board}/players/{player} 404"), 1) << log;
}

}  // namespace

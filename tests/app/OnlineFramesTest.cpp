#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/online/ServerGameServices.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/system/Threads.h"
#include "tests/platform/services/ServicesTestSupport.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/UniqueTempFolder.h"

namespace engine {
namespace {

int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

class OnlineFramesTest : public ServicesTest {
protected:
    /// Runs frames until `done` or about five seconds have passed.
    template <typename Done>
    bool FramesUntil(Done done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            driver.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
};

int logins = 0;
void CountLogin() {
    ++logins;
}

// Where there are no threads (the page) the frames start each call and collect its answer: a new device
// registers and signs in once, a record known to be empty (a player registered in this session) is
// answered without asking, and queued runs go in order, each leaving the outbox on its definitive answer.
TEST_F(OnlineFramesTest, WithoutThreadsTheFramesRegisterSignInAndSend) {
    ForceNoThreads(true);
    const auto dir = UniqueTempFolder("frames");
    ServerProcess server((dir / "server").string(), {"--log-requests"});
    ASSERT_NE(server.Port(), 0) << server.Errors();
    DesktopGameServices& local = DesktopGameServices::Default();
    local.Reset();
    ServerGameServices::Options options;
    options.url = "http://127.0.0.1:" + std::to_string(server.Port());
    options.dataDir = (dir / "page").string();
    options.skipKnownEmptyReads = true;
    options.firstRetryMs = 50;
    std::filesystem::create_directories(options.dataDir);
    std::string reason;
    auto online = ServerGameServices::Open(options, local, reason);
    ASSERT_TRUE(online) << reason;
    logins = 0;
    GameServices::UserLoginSucceeded.Add(&CountLogin);
    online->Init();
    online->QueueRun("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    online->QueueRun(std::string(9000, 'B'));
    int answers = 0;
    std::optional<std::int64_t> record = 7;
    EXPECT_TRUE(FramesUntil([&] { return logins == 1; }));
    online->LoadLocalUserScore("Score", [&](const std::string&, std::optional<std::int64_t> score) {
        ++answers;
        record = score;
    });
    EXPECT_TRUE(FramesUntil([&] { return answers == 1 && online->PendingRuns() == 0; }));
    EXPECT_EQ(record, std::nullopt);
    GameServices::UserLoginSucceeded.Remove(&CountLogin);
    online.reset();
    local.Reset();

    const std::string log = server.Errors();
    EXPECT_EQ(Count(log, "POST /v1/players 201"), 1) << log;
    EXPECT_EQ(Count(log, "POST /v1/sessions 200"), 1) << log;
    EXPECT_EQ(Count(log, "/players/{player}"), 0) << log;
    EXPECT_LT(log.find("POST /v1/runs 422"), log.find("POST /v1/runs 413")) << log;
}

}  // namespace
}  // namespace engine

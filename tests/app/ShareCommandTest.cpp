#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/support/GameFixture.h"
#include "tests/support/GameProcess.h"

namespace {

/// An upload service on 127.0.0.1 that takes every upload and answers none until it is destroyed.
class StalledUploads {
public:
    StalledUploads() {
        server_.Post(".*", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            ++uploads_;
            released_changed_.notify_all();
            released_changed_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
            response.status = 503;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~StalledUploads() {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        released_changed_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1/gifs"; }
    /// Waits (bounded, a minute: a run, its clip and the GIF's encoding come first, slow under the
    /// sanitizers on a busy machine) until an upload has arrived.
    bool WaitForAnUpload() {
        std::unique_lock lock(mutex_);
        return released_changed_.wait_for(lock, std::chrono::seconds(60), [this] { return uploads_ > 0; });
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    /// Told of each upload and of the release.
    std::condition_variable released_changed_;
    bool released_ = false;
    int uploads_ = 0;
};

// The bot's share through the real scene's share card, as a player would press it.
class ShareCommandTest : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("BLOCKHOP_GIPHY_API_KEY"); }
    void TearDown() override {
        unsetenv("BLOCKHOP_GIPHY_API_KEY");
        unsetenv("BLOCKHOP_GIPHY_UPLOAD_URL");
    }
    GameRun Share(const char* format) {
        return RunGameProcess({"--headless", "--autoplay", "--seed", "3", "--stop-at", "5", "--share", format,
                               "--data-dir", folder.Path()});
    }
    static std::string ShareLine(const std::string& out) {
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

// Without a Giphy key (a player's game) the exported GIF itself is shared: no upload is tried.
TEST_F(ShareCommandTest, AClipShareWithoutAGiphyKeySharesTheGifFileItself) {
    const GameRun run = Share("gif");
    const std::string gif = folder.Path() + "/shared/animated_screenshot.gif";
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ShareLine(run.out),
              "{\"share\":\"gif\",\"result\":\"shared\",\"file\":\"" + gif + "\",\"uploaded\":false}")
        << run.out;
    EXPECT_TRUE(std::filesystem::exists(gif));
    EXPECT_EQ(run.err.find("giphy:"), std::string::npos) << run.err;
}

// The upload would hold the game for its 20 s stall limit: a quit signal ends the share's wait, and
// quitting cancels the upload, so the game ends at once with the signal's status.
TEST_F(ShareCommandTest, AQuitSignalDuringAStalledUploadEndsTheGameAtOnce) {
    StalledUploads service;
    setenv("BLOCKHOP_GIPHY_API_KEY", "a-test-key", 1);
    setenv("BLOCKHOP_GIPHY_UPLOAD_URL", service.Url().c_str(), 1);
    GameProcess game({"--headless", "--autoplay", "--seed", "3", "--stop-at", "2", "--window", "90x160",
                      "--share", "gif", "--data-dir", folder.Path()});
    ASSERT_TRUE(service.WaitForAnUpload()) << game.Errors();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitBounded(), 143) << game.Errors();
    EXPECT_EQ(ShareLine(game.RestOfOutput()),
              "{\"share\":\"gif\",\"result\":\"failed\",\"error\":\"the game was asked to quit\"}");
}

}  // namespace

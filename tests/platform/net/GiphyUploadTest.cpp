/*
 * Drives the GIF uploader against a local HTTP server whose answer depends on the request path,
 * both with worker threads and pumped by frames. Most tests go through the fixture's upload
 * helper, which configures the uploader, starts it, runs frames until a callback reports the end
 * and returns what was seen. The uploader's settings outlive a test, so static state is reset
 * before and after each one. The server answers on threads of its own, so one mutex guards what it
 * shares with the test.
 */
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/core/FixedClockDriver.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/net/GiphyUploader.h"
#include "platform/system/Threads.h"
#include "platform/tasks/BackgroundJobs.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/ThreadStarts.h"

namespace engine::testing {
namespace {

// The forbidden answer repeats this key, so a test can check that the error shows *** in its place
// and that the log does not hold it.
constexpr const char* kApiKey = "k3y-that-must-stay-secret";

/// A stand-in for the upload service on 127.0.0.1: records each request's form and answers as
/// the path says.
class FakeGiphy {
public:
    FakeGiphy() {
        // One pattern takes every POST, which leaves the choice of answer to the path alone.
        server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            {
                // The lock is dropped before answering: the stalling answer takes the same mutex
                // again, which would deadlock if it were still held here.
                const std::lock_guard lock(mutex_);
                Received received;
                for (const auto& [name, file] : request.files) {
                    // Plain fields and the file are stored alike by their form name; if a name
                    // came twice, the last content would stay.
                    received.fields[name] = file.content;
                }
                requests_.push_back(received);
            }
            Answer(request.path, response);
        });
        // The system picks a free port. Binding before the thread starts means the port is known
        // by the time a test asks for an address.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop that comes before the accept loop runs would leave that loop waiting for ever.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) {
            // At most 5000 waits of 1 ms, so a server that never starts holds the test up for some
            // 5 s and not for ever.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~FakeGiphy() {
        {
            const std::lock_guard lock(mutex_);
            // Set under the mutex so that a handler cannot miss the change between testing the
            // flag and going to sleep.
            released_ = true;
        }
        // Handlers are woken before the server stops; one still stalling could otherwise hold up
        // the join for the rest of its 20 s.
        released_changed_.notify_all();
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    struct Received {
        std::map<std::string, std::string> fields;
    };
    // Returns a copy, so the caller can read it without the lock while handlers add more requests.
    std::vector<Received> Requests() {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Answer(const std::string& path, httplib::Response& response) {
        if (path == "/ok") {
            response.set_content(R"({"data": {"id": "abc123XYZ"}, "meta": {"status": 200, "msg": "OK"}})",
                                 "application/json");
        } else if (path == "/forbidden") {
            response.status = 403;
            response.set_content(
                std::string(R"({"meta": {"status": 403, "msg": "Forbidden )") + kApiKey + "\"}}",
                "application/json");
        } else if (path == "/garbage") {
            response.set_content("<html>surprise</html>", "text/html");
        } else if (path == "/no-id") {
            response.set_content(R"({"data": {}, "meta": {"status": 200, "msg": "OK"}})", "application/json");
        } else if (path == "/bad-id") {
            // An id that is present but would change the path of a page address; the uploader must
            // treat it like a missing one.
            response.set_content(R"({"data": {"id": "../../evil"}, "meta": {"status": 200}})",
                                 "application/json");
        } else if (path == "/stall") {
            // Says nothing until the test ends, far past the client's stall limit.
            std::unique_lock lock(mutex_);
            // Waiting gives up the mutex, so the test can still count requests while this answer
            // is held back. The predicate also covers a release that came before the wait.
            released_changed_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
            response.set_content("{}", "application/json");
        } else if (path.rfind("/trickle", 0) == 0) {
            // A byte every 50 ms until the client gives up or the test ends: never a stall.
            response.set_chunked_content_provider(
                "application/json", [this](std::size_t, httplib::DataSink& sink) {
                    std::unique_lock lock(mutex_);
                    // True means the test is ending, so the body is closed; false means 50 ms have
                    // passed and the next byte is due.
                    if (released_changed_.wait_for(lock, std::chrono::milliseconds(50),
                                                   [this] { return released_; })) {
                        sink.done();
                        return true;
                    }
                    // A write may block on the socket, and the mutex must stay free for the test
                    // and the other handlers meanwhile.
                    lock.unlock();
                    // The write returns false once the client has gone, and that ends the body.
                    return sink.write(" ", 1);
                });
        } else {
            // Unlisted paths such as /missing land here, with a status and no message for the
            // error to quote.
            response.status = 404;
        }
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Guards the release flag and the recorded requests.
    std::mutex mutex_;
    std::condition_variable released_changed_;
    bool released_ = false;
    std::vector<Received> requests_;
};

// Every upload test runs with threads (a worker per upload) and without (pumped once per frame).
class GiphyUploadTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        StaticState::ResetAll();
        // The parameter is true for the run with threads, hence the negation.
        ForceNoThreads(!GetParam());
        // A writable array, because mkdtemp puts the real name in place of the X characters.
        char pattern[] = "/tmp/blockhop-giphy-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        gifPath = folder + "/animated_screenshot.gif";
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before an upload reads them.
        std::ofstream(gifPath, std::ios::binary) << "GIF89a-pretend-pixels";
    }
    void TearDown() override {
        // Jobs must end before the folder goes, as a worker may still be reading the GIF.
        BackgroundJobs::WaitForAll();
        std::filesystem::remove_all(folder);
        StaticState::ResetAll();
    }

    struct Outcome {
        std::vector<std::string> completed;
        std::vector<std::string> failed;
        std::vector<float> progress;
        bool offMainThread = false;
        bool duringUploadCall = false;
        // Starts true and is only ever and-ed, so a single callback that finds the uploader idle
        // turns it false for good.
        bool uploadingUntilTheEnd = true;
        std::string log;
        /// Threads of this program's own that the upload started.
        int threadStarts = 0;
        /// Requests the service had seen when the upload call returned.
        std::size_t requestsAfterTheCall = 0;
    };

    GiphyUploadParameters Parameters() const {
        GiphyUploadParameters parameters;
        parameters.localImagePath = gifPath;
        parameters.tags = "blockhop, mobile, game";
        return parameters;
    }

    /// Uploads to `path` of the fake service (or to `path` itself, a whole address) and runs frames
    /// until the end (bounded); the configured installation key stays.
    Outcome Upload(const std::string& path, const std::string& username, const std::string& key,
                   GiphyUploadParameters parameters, bool withCredentials = true) {
        GiphyUploadSettings settings;
        // Only the key is carried over; the other settings start from their defaults, so one
        // upload's limits do not leak into the next.
        settings.apiKey = GiphyUploader::Settings().apiKey;
        settings.uploadUrl = path.starts_with("http://") ? path : service.Url(path);
        // Short only where a stall, the deadline or the speed is the point: a busy machine must not turn
        // answers into timeouts.
        settings.stallTimeoutMs = path == "/stall" ? 200 : 20000;
        // That path sends a byte every 50 ms, so the 20 s stall limit is not reached and the 600
        // ms total ends the upload.
        settings.totalTimeoutMs = path == "/trickle-past-the-deadline" ? 600 : 60000;
        // A byte every 50 ms is about 20 bytes a second, far below the 1000 asked for on this
        // path, while the 60 s total is still a long way off.
        settings.minBytesPerSecond = path == "/trickle-too-slowly" ? 1000 : 0;
        settings.minSpeedSeconds = 1;
        GiphyUploader::Configure(settings);
        Outcome outcome;
        const std::thread::id main = std::this_thread::get_id();
        // The callbacks see this by reference: a callback made before the upload call returns
        // finds it true.
        bool inCall = true;
        const auto check = [&] {
            outcome.offMainThread |= std::this_thread::get_id() != main;
            outcome.duringUploadCall |= inCall;
            // The uploader must still count as busy inside its callbacks, the final one included.
            outcome.uploadingUntilTheEnd &= GiphyUploader::IsUploading();
        };
        GiphyUploadCallbacks callbacks;
        callbacks.progress = [&](float p) {
            check();
            outcome.progress.push_back(p);
        };
        callbacks.completed = [&](const std::string& url) {
            check();
            outcome.completed.push_back(url);
        };
        callbacks.failed = [&](const std::string& error) {
            check();
            outcome.failed.push_back(error);
        };
        // Capturing starts before the upload and finishes after the last frames, so late messages
        // are searched for the key too.
        StderrCapture log;
        const int startsBefore = ThreadStartsSoFar();
        if (withCredentials) {
            GiphyUploader::Upload(username, key, parameters, callbacks);
        } else {
            GiphyUploader::Upload(parameters, callbacks);
        }
        inCall = false;
        // Counted before any frame runs, which shows whether the call itself did the transfer.
        outcome.requestsAfterTheCall = service.Requests().size();
        FixedClockDriver driver(runtime);
        // Ends at the first final callback. If none comes, both lists stay empty after 10000
        // frames and the caller's size checks fail.
        for (int i = 0; i < 10000 && outcome.completed.empty() && outcome.failed.empty(); ++i) {
            driver.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Waiting for the jobs and running three more frames gives a wrong second callback the
        // chance to show up in the outcome. It also lets the work end while the locals the
        // callbacks refer to still exist.
        BackgroundJobs::WaitForAll();
        driver.RunFrames(3);
        outcome.log = log.Finish();
        outcome.threadStarts = ThreadStartsSoFar() - startsBefore;
        EXPECT_FALSE(GiphyUploader::IsUploading());
        return outcome;
    }

    Runtime runtime;
    FakeGiphy service;
    std::string folder;
    std::string gifPath;
};

TEST_P(GiphyUploadTest, SendsTheFormAndSharesTheGifPage) {
    GiphyUploadParameters parameters = Parameters();
    parameters.sourcePostUrl = "https://example.org/post";
    const Outcome outcome = Upload("/ok", "quillo", kApiKey, parameters);
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    ASSERT_EQ(outcome.failed.size(), 0u) << outcome.failed.front();
    ASSERT_EQ(outcome.completed.size(), 1u);
    EXPECT_EQ(outcome.completed.front(), "https://giphy.com/gifs/abc123XYZ");
    EXPECT_FALSE(outcome.offMainThread);
    EXPECT_FALSE(outcome.duringUploadCall);
    EXPECT_TRUE(outcome.uploadingUntilTheEnd);
    ASSERT_FALSE(outcome.progress.empty());
    EXPECT_FLOAT_EQ(outcome.progress.back(), 1.0f);

    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& fields = requests.front().fields;
    EXPECT_EQ(fields.at("api_key"), kApiKey);
    EXPECT_EQ(fields.at("username"), "quillo");
    EXPECT_EQ(fields.at("tags"), "blockhop, mobile, game");
    EXPECT_EQ(fields.at("is_hidden"), "false");
    EXPECT_EQ(fields.at("source_post_url"), "https://example.org/post");
    EXPECT_EQ(fields.count("source_image_url"), 0u) << "sent only when given";
    EXPECT_EQ(fields.at("file"), "GIF89a-pretend-pixels");
    EXPECT_EQ(outcome.log.find(kApiKey), std::string::npos);
    // With threads each upload starts exactly one worker; without them it starts none.
    EXPECT_EQ(outcome.threadStarts, GetParam() ? 1 : 0);
    if (!GetParam()) {
        // On the main thread the transfer goes on in the frames, not inside the call.
        EXPECT_EQ(outcome.requestsAfterTheCall, 0u);
    }
}

TEST_P(GiphyUploadTest, OptionalFieldsAreLeftOutWhenEmpty) {
    GiphyUploadParameters parameters = Parameters();
    parameters.isHidden = true;
    parameters.sourceImageUrl = "https://example.org/a.gif";
    ASSERT_EQ(Upload("/ok", "", kApiKey, parameters).completed.size(), 1u);
    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& fields = requests.front().fields;
    EXPECT_EQ(fields.count("username"), 0u);
    EXPECT_EQ(fields.count("source_post_url"), 0u);
    EXPECT_EQ(fields.at("source_image_url"), "https://example.org/a.gif");
    EXPECT_EQ(fields.at("is_hidden"), "true");
}

TEST_P(GiphyUploadTest, EveryFailureEndsInExactlyOneCallback) {
    struct Case {
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"/forbidden", "HTTP 403: Forbidden ***"},
        {"/missing", "HTTP 404"},
        {"/garbage", "the reply could not be read"},
        {"/no-id", "the reply has no GIF id"},
        {"/bad-id", "the reply has no GIF id"},
        {"/stall", "the upload timed out"},
        {"/trickle-past-the-deadline", "the upload timed out"},
        {"/trickle-too-slowly", "the upload timed out"},
    };
    // The cases share one service and one runtime; each upload sets its own limits and has ended
    // before the next begins.
    for (const Case& c : cases) {
        const Outcome outcome = Upload(c.path, "quillo", kApiKey, Parameters());
        EXPECT_TRUE(outcome.completed.empty()) << c.path;
        ASSERT_EQ(outcome.failed.size(), 1u) << c.path;
        EXPECT_EQ(outcome.failed.front(), c.error) << c.path;
        EXPECT_FALSE(outcome.offMainThread) << c.path;
        EXPECT_TRUE(outcome.uploadingUntilTheEnd) << c.path;
        EXPECT_EQ(outcome.log.find(kApiKey), std::string::npos) << c.path << ": " << outcome.log;
    }
}

TEST_P(GiphyUploadTest, NoServerAndNoFileFailReadably) {
    // Called on the spot, so the altered parameters stay local and the outcome can be const.
    const Outcome noFile = [&] {
        GiphyUploadParameters parameters = Parameters();
        parameters.localImagePath = folder + "/gone.gif";
        return Upload("/ok", "quillo", kApiKey, parameters);
    }();
    ASSERT_EQ(noFile.failed.size(), 1u);
    EXPECT_EQ(noFile.failed.front(), "cannot read " + folder + "/gone.gif: No such file or directory");

    // A whole address is used as it stands; nothing is expected to listen on port 1, so the
    // connection is refused.
    const Outcome noServer = Upload("http://127.0.0.1:1/v1/gifs", "quillo", kApiKey, Parameters());
    ASSERT_EQ(noServer.failed.size(), 1u);
    EXPECT_EQ(noServer.failed.front(), "Couldn't connect to server");
    // Covers both uploads: the unreadable file must fail before anything is sent.
    EXPECT_TRUE(service.Requests().empty());
}

TEST_P(GiphyUploadTest, WithoutCredentialsTheInstallationKeyIsUsed) {
    // The last argument picks the call without user name and key. No key has been configured since
    // the reset, so the upload has none to use.
    const Outcome none = Upload("/ok", "", "", Parameters(), false);
    ASSERT_EQ(none.failed.size(), 1u);
    EXPECT_EQ(none.failed.front(), "no Giphy API key is set");
    // Even a refusal known from the start is reported from a later frame, not from inside the
    // call.
    EXPECT_FALSE(none.duringUploadCall);
    EXPECT_TRUE(service.Requests().empty());

    // The helper copies the key out of the current settings, so configuring it here is enough to
    // reach the next upload.
    GiphyUploadSettings keyedSettings = GiphyUploader::Settings();
    keyedSettings.apiKey = kApiKey;
    GiphyUploader::Configure(keyedSettings);
    const Outcome keyed = Upload("/ok", "", "", Parameters(), false);
    ASSERT_EQ(keyed.completed.size(), 1u);
    ASSERT_EQ(service.Requests().size(), 1u);
    EXPECT_EQ(service.Requests().front().fields.at("api_key"), kApiKey);
    EXPECT_EQ(service.Requests().front().fields.count("username"), 0u);
}

TEST_P(GiphyUploadTest, CancellingEndsARunningUploadAtOnce) {
    GiphyUploadSettings settings;
    settings.uploadUrl = service.Url("/stall");
    GiphyUploader::Configure(settings);
    std::vector<std::string> failed;
    GiphyUploadCallbacks callbacks;
    callbacks.failed = [&](const std::string& error) { failed.push_back(error); };
    GiphyUploader::Upload("quillo", kApiKey, Parameters(), callbacks);
    FixedClockDriver driver(runtime);
    // Frames must run while waiting, since without threads the transfer only moves on in them.
    for (int i = 0; i < 50 && service.Requests().empty(); ++i) {
        driver.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(service.Requests().size(), 1u) << "the upload reached the service";
    GiphyUploader::CancelAll();
    // Far less than the 20 s stall limit.
    for (int i = 0; i < 300 && failed.empty(); ++i) {
        // Up to 300 rounds of 10 ms, about 3 s, and the service is still holding its answer back,
        // so only the cancellation can end the upload in that time.
        driver.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed.front(), "the upload was cancelled");
    EXPECT_FALSE(GiphyUploader::IsUploading());
}

// No installation key is configured here either, so the user name alone must not lead to a
// request.
TEST_P(GiphyUploadTest, AnAccountWithoutAKeyFailsAtOnce) {
    const Outcome outcome = Upload("/ok", "quillo", "", Parameters());
    ASSERT_EQ(outcome.failed.size(), 1u);
    EXPECT_EQ(outcome.failed.front(), "no Giphy API key is set");
    EXPECT_TRUE(service.Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Threads, GiphyUploadTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& test) {
                             return test.param ? "OnAWorker" : "InFramesOnTheMainThread";
                         });

}  // namespace
}  // namespace engine::testing

/*
 * Uploads a GIF file to Giphy and reports the address of its page or a short reason for failure.
 * Upload copies the parameters and current settings into an UploadJob; Start checks the key and
 * the file, then passes the form made by FormOf to the current HttpPoster. The poster's answer
 * goes through Outcome and ReadReply, failure texts through Shown, and End runs the last callback.
 * The count of uploads and the set of post ids are shared by all uploads, and both ways of failing
 * and succeeding must pass through End to keep the count right.
 */
#include "platform/net/GiphyUploader.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/StaticState.h"
#include "platform/net/HttpPoster.h"
#include "platform/tasks/MainThreadQueue.h"

namespace engine {

namespace {

// 1 << 20 is 1048576 bytes; a longer reply makes the poster fail the upload.
constexpr std::size_t kMaxReplyBytes = 1 << 20;
constexpr const char* kGifPage = "https://giphy.com/gifs/";

// Guards settings alone. The counter is atomic, while running has no lock, so uploads must be
// started and cancelled on the main thread, where the finished callbacks erase from it.
std::mutex settingsMutex;
GiphyUploadSettings settings;
std::atomic<int> uploading{0};
/// The posts of the uploads running, for CancelAll.
std::set<int> running;

// Exists for its initialiser, which registers the reset of this file's state during static
// initialisation; the value itself carries nothing.
const bool resettable = [] {
    StaticState::Register([] {
        const std::lock_guard lock(settingsMutex);
        settings = GiphyUploadSettings{};
        uploading = 0;
        running.clear();
    });
    return true;
}();

// Holds its own copy of the settings, so a later Configure does not alter an upload already
// started.
struct UploadJob {
    std::string url;
    std::string username;
    std::string apiKey;
    GiphyUploadParameters parameters;
    GiphyUploadSettings settings;
    std::shared_ptr<GiphyUploadCallbacks> callbacks;
};

/// Any text that came back is cut down to what can be shown: no key, no control characters.
std::string Shown(std::string text, const std::string& apiKey) {
    // An empty key would match at every position and the loop would not end.
    if (!apiKey.empty()) {
        for (std::size_t at = text.find(apiKey); at != std::string::npos; at = text.find(apiKey, at)) {
            text.replace(at, apiKey.size(), "***");
        }
    }
    // The parameter is unsigned because iscntrl is undefined for negative char values.
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::iscntrl(c) != 0; }),
               text.end());
    // Cut after the key is replaced: cutting first could leave the front part of a key at the end,
    // which the search would no longer match.
    if (text.size() > 120) {
        text.resize(120);
    }
    return text;
}

// Accepts 1 to 64 letters and digits, so an id from the reply cannot add a slash or a query to the
// page address: "abc123" passes, "a/b" does not.
bool IsGifId(const std::string& id) {
    return !id.empty() && id.size() <= 64 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

/// Runs the final callback; main thread.
void End(const std::shared_ptr<GiphyUploadCallbacks>& callbacks, bool ok, const std::string& text) {
    if (ok && callbacks->completed) {
        callbacks->completed(text);
    } else if (!ok && callbacks->failed) {
        callbacks->failed(text);
    }
    // Counted down after the callback, so IsUploading is still true inside it.
    --uploading;
}

/// Fails before anything is sent, in a later frame as any other ending.
void FailSoon(const UploadJob& upload, const std::string& text) {
    const std::string shown = Shown(text, upload.apiKey);
    std::fprintf(stderr, "giphy: upload failed: %s\n", shown.c_str());
    MainThreadQueue::Post([callbacks = upload.callbacks, shown] { End(callbacks, false, shown); });
}

// Leaves filePath empty, which is how the poster tells a text field from a file.
FormPart Field(const char* name, const std::string& value) {
    FormPart part;
    part.name = name;
    part.value = value;
    return part;
}

/// The reply's outcome: the GIF's page, or why there is none.
bool ReadReply(long status, const std::string& reply, std::string& text) {
    // With exceptions turned off, text that is not JSON gives a discarded value, which is not an
    // object and so fails the checks below without throwing.
    const nlohmann::json json = nlohmann::json::parse(reply, nullptr, false);
    std::string message;
    // Each test makes the next one valid: indexing a const object by a missing key is undefined,
    // and get throws on a value that is not a string.
    if (json.is_object() && json.contains("meta") && json["meta"].is_object() &&
        json["meta"].contains("msg") && json["meta"]["msg"].is_string()) {
        message = json["meta"]["msg"].get<std::string>();
    }
    // Tested before the JSON itself, so a 502 with an HTML page reads "HTTP 502" and not as an
    // unreadable reply.
    if (status != 200) {
        text = "HTTP " + std::to_string(status) + (message.empty() ? "" : ": " + message);
        return false;
    }
    if (json.is_discarded()) {
        text = "the reply could not be read";
        return false;
    }
    if (!json.is_object() || !json.contains("data") || !json["data"].is_object() ||
        !json["data"].contains("id") || !json["data"]["id"].is_string() ||
        !IsGifId(json["data"]["id"].get<std::string>())) {
        text = "the reply has no GIF id";
        return false;
    }
    text = GiphyUploader::GifPageUrl(json["data"]["id"].get<std::string>());
    return true;
}

// Fills text with the page address on true and the reason on false. The reason may quote the
// service as it came, so the caller passes it through Shown.
bool Outcome(const HttpPostResult& result, std::string& text) {
    switch (result.outcome) {
        case HttpPostResult::Outcome::Cancelled:
            text = "the upload was cancelled";
            return false;
        case HttpPostResult::Outcome::TimedOut:
            text = "the upload timed out";
            return false;
        case HttpPostResult::Outcome::Failed:
            text = result.error;
            return false;
        case HttpPostResult::Outcome::Answered:
            return ReadReply(result.status, result.body, text);
    }
    // Reached just for a value outside the enumerators.
    return false;
}

HttpPostRequest FormOf(const UploadJob& upload) {
    HttpPostRequest request;
    request.url = upload.url;
    request.connectTimeoutMs = upload.settings.connectTimeoutMs;
    request.stallTimeoutMs = upload.settings.stallTimeoutMs;
    request.totalTimeoutMs = upload.settings.totalTimeoutMs;
    request.minBytesPerSecond = upload.settings.minBytesPerSecond;
    request.minSpeedSeconds = upload.settings.minSpeedSeconds;
    request.maxReplyBytes = kMaxReplyBytes;
    FormPart file;
    file.name = "file";
    file.filePath = upload.parameters.localImagePath;
    file.contentType = "image/gif";
    request.parts.push_back(file);
    request.parts.push_back(Field("api_key", upload.apiKey));
    if (!upload.username.empty()) {
        request.parts.push_back(Field("username", upload.username));
    }
    // Sent even when empty, unlike the optional fields around it.
    request.parts.push_back(Field("tags", upload.parameters.tags));
    if (!upload.parameters.sourceImageUrl.empty()) {
        request.parts.push_back(Field("source_image_url", upload.parameters.sourceImageUrl));
    }
    if (!upload.parameters.sourcePostUrl.empty()) {
        request.parts.push_back(Field("source_post_url", upload.parameters.sourcePostUrl));
    }
    request.parts.push_back(Field("is_hidden", upload.parameters.isHidden ? "true" : "false"));
    return request;
}

void Start(UploadJob upload) {
    MainThreadQueue::EnsureDrained();
    // Counted before the first check, since the early failures also end in End, which counts down.
    ++uploading;
    if (upload.apiKey.empty()) {
        FailSoon(upload, "no Giphy API key is set");
        return;
    }
    // Opened just to find an unreadable path early and name the system's reason; the poster gets
    // the path and not this handle.
    std::FILE* file = std::fopen(upload.parameters.localImagePath.c_str(), "rb");
    if (file == nullptr) {
        FailSoon(upload, "cannot read " + upload.parameters.localImagePath + ": " + std::strerror(errno));
        return;
    }
    std::fclose(file);
    HttpPostCallbacks callbacks;
    callbacks.progress = [shared = upload.callbacks](float sent) {
        if (shared->progress) {
            shared->progress(sent);
        }
    };
    // Post returns the id after the callback has been built, so the callback reads it through this
    // shared int. The poster must therefore not run finished before Post has returned;
    // CurlHttpPoster meets this by queueing it.
    auto id = std::make_shared<int>(0);
    callbacks.finished = [shared = upload.callbacks, apiKey = upload.apiKey,
                          id](const HttpPostResult& result) {
        running.erase(*id);
        std::string text;
        const bool ok = Outcome(result, text);
        // The success text needs no such cut, being built from an id that IsGifId accepted.
        if (!ok) {
            text = Shown(text, apiKey);
            std::fprintf(stderr, "giphy: upload failed: %s\n", text.c_str());
        }
        End(shared, ok, text);
    };
    *id = HttpPoster::Current().Post(FormOf(upload), std::move(callbacks));
    running.insert(*id);
}

}  // namespace

void GiphyUploader::Upload(const GiphyUploadParameters& parameters, GiphyUploadCallbacks callbacks) {
    // The empty username makes FormOf leave that field out.
    Upload("", Settings().apiKey, parameters, std::move(callbacks));
}

void GiphyUploader::Upload(const std::string& username, const std::string& apiKey,
                           const GiphyUploadParameters& parameters, GiphyUploadCallbacks callbacks) {
    UploadJob upload;
    upload.url = UploadUrl();
    upload.username = username;
    upload.apiKey = apiKey;
    upload.parameters = parameters;
    upload.settings = Settings();
    upload.callbacks = std::make_shared<GiphyUploadCallbacks>(std::move(callbacks));
    Start(std::move(upload));
}

bool GiphyUploader::HasOwnKey() {
    return !Settings().apiKey.empty();
}

bool GiphyUploader::IsUploading() {
    return uploading > 0;
}

void GiphyUploader::CancelAll() {
    // Walks a copy, so a poster that finished a post inside Cancel could erase from running
    // without upsetting the loop.
    for (const int id : std::set<int>(running)) {
        HttpPoster::Current().Cancel(id);
    }
}

void GiphyUploader::Configure(const GiphyUploadSettings& newSettings) {
    (void)resettable;
    const std::lock_guard lock(settingsMutex);
    settings = newSettings;
}

// Returns a copy made under the lock, so the caller can read it while another thread configures.
GiphyUploadSettings GiphyUploader::Settings() {
    const std::lock_guard lock(settingsMutex);
    return settings;
}

std::string GiphyUploader::UploadUrl() {
    return Settings().uploadUrl;
}

// Appends the id as it is, without checking or escaping it; ReadReply runs IsGifId first.
std::string GiphyUploader::GifPageUrl(const std::string& id) {
    return kGifPage + id;
}

}  // namespace engine

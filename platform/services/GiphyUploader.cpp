/*
 * Uploads a GIF file to Giphy with libcurl in a background job and hands back the address of its
 * page. Upload gathers parameters, key and a copy of the settings into an UploadJob; Start runs
 * Perform in the background, where curl's callbacks collect the reply and post progress; Finish
 * posts the outcome. The caller's callbacks run from MainThreadQueue, not on the job's thread.
 * Threads share the settings, under `settingsMutex`, and two atomic counters: one of unfinished
 * uploads, and one that CancelAll raises to stop running jobs.
 */
#include "platform/services/GiphyUploader.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "platform/core/StaticState.h"
#include "platform/services/BackgroundJobs.h"
#include "platform/services/MainThreadQueue.h"

namespace engine {

namespace {

// 1 MiB; a longer reply aborts the transfer in CollectReply.
constexpr std::size_t kMaxReplyBytes = 1 << 20;
constexpr const char* kGifPage = "https://giphy.com/gifs/";

std::mutex settingsMutex;
GiphyUploadSettings settings;
std::atomic<int> uploading{0};
// Uploads started before the last CancelAll stop at their next transfer callback.
std::atomic<int> generation{0};

const bool resettable = [] {
    StaticState::Register([] {
        const std::lock_guard lock(settingsMutex);
        settings = GiphyUploadSettings{};
        uploading = 0;
    });
    return true;
}();

// All that one upload works with. It is moved into the background job, and curl's callbacks get a
// pointer to it, so it must stay in place until the transfer returns.
struct UploadJob {
    std::string url;
    std::string username;
    std::string apiKey;
    GiphyUploadParameters parameters;
    GiphyUploadSettings settings;
    std::shared_ptr<GiphyUploadCallbacks> callbacks;
    std::string reply;
    // Below any real fraction, so that the first report, even of 0, gets through.
    float reported = -1.0f;
    // No byte count is negative, so the first transfer callback always sees a change and sets
    // `lastMove`; the stall clock starts there.
    curl_off_t moved = -1;
    std::chrono::steady_clock::time_point lastMove;
    bool stalled = false;
    bool cancelled = false;
    int generation = 0;
};

/// Any text that came back is cut down to what can be shown: no key, no control characters.
std::string Shown(std::string text, const std::string& apiKey) {
    if (!apiKey.empty()) {
        for (std::size_t at = text.find(apiKey); at != std::string::npos; at = text.find(apiKey, at)) {
            text.replace(at, apiKey.size(), "***");
        }
    }
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::iscntrl(c) != 0; }),
               text.end());
    // The cut comes after the key is replaced: cutting first could leave the start of a key at the
    // end, which the search would no longer match.
    if (text.size() > 120) {
        text.resize(120);
    }
    return text;
}

// The id becomes part of a web address, so only 1 to 64 letters and digits are accepted; a slash
// or a space makes the reply count as having no id.
bool IsGifId(const std::string& id) {
    return !id.empty() && id.size() <= 64 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

void Finish(const std::shared_ptr<GiphyUploadCallbacks>& callbacks, bool ok, const std::string& text) {
    MainThreadQueue::Post([callbacks, ok, text] {
        if (ok && callbacks->completed) {
            callbacks->completed(text);
        } else if (!ok && callbacks->failed) {
            callbacks->failed(text);
        }
        // Counted down after the callback, so IsUploading is still true inside `completed` and
        // `failed`.
        --uploading;
    });
}

std::size_t CollectReply(char* data, std::size_t size, std::size_t count, void* user) {
    auto* upload = static_cast<UploadJob*>(user);
    const std::size_t bytes = size * count;
    if (upload->reply.size() + bytes > kMaxReplyBytes) {
        // Returning fewer bytes than were handed over makes curl stop with a write error.
        return 0;
    }
    upload->reply.append(data, bytes);
    return bytes;
}

// Called by curl during the transfer, also while nothing moves; a result other than 0 aborts it.
// This is where cancelling and stalling are noticed.
int ReportProgress(void* user, curl_off_t, curl_off_t received, curl_off_t sendTotal, curl_off_t sent) {
    auto* upload = static_cast<UploadJob*>(user);
    // A network wait is real time, not game time.
    if (upload->generation != generation) {
        upload->cancelled = true;
        return 1;
    }
    const auto now = std::chrono::steady_clock::now();
    // Bytes in both directions count as movement. Once the file is sent, waiting for the reply is
    // therefore under the same stall limit.
    if (received + sent != upload->moved) {
        upload->moved = received + sent;
        upload->lastMove = now;
    } else if (now - upload->lastMove > std::chrono::milliseconds(upload->settings.stallTimeoutMs)) {
        upload->stalled = true;
        return 1;
    }
    // The size to send can still be unknown, and dividing by it would then go wrong. The checks
    // above have already been made.
    if (sendTotal <= 0) {
        return 0;
    }
    const float fraction = static_cast<float>(sent) / static_cast<float>(sendTotal);
    // Posts only after a further hundredth, to keep the queue short: with 200000 bytes to send and
    // 0.25 reported, the next post comes at about 52000 bytes.
    if (fraction >= upload->reported + 0.01f) {
        upload->reported = fraction;
        std::shared_ptr<GiphyUploadCallbacks> callbacks = upload->callbacks;
        MainThreadQueue::Post([callbacks, fraction] {
            if (callbacks->progress) {
                callbacks->progress(fraction);
            }
        });
    }
    return 0;
}

void AddField(curl_mime* form, const char* name, const std::string& value) {
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, name);
    curl_mime_data(part, value.c_str(), CURL_ZERO_TERMINATED);
}

/// The reply's outcome: the GIF's page, or why there is none.
bool ReadReply(long status, const std::string& reply, std::string& text) {
    // With exceptions off, bad JSON gives a discarded value, which is not an object, so the lookup
    // below skips it.
    const nlohmann::json json = nlohmann::json::parse(reply, nullptr, false);
    std::string message;
    if (json.is_object() && json.contains("meta") && json["meta"].is_object() &&
        json["meta"].contains("msg") && json["meta"]["msg"].is_string()) {
        message = json["meta"]["msg"].get<std::string>();
    }
    // The status is judged before the JSON, so an error page that is not JSON still gives "HTTP
    // 502"; with a readable message it becomes "HTTP 403: Forbidden".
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

bool Perform(UploadJob& upload, std::string& text) {
    // Opened only to find out early, with the system's own reason, that the file cannot be read;
    // curl opens it again by its path.
    std::FILE* file = std::fopen(upload.parameters.localImagePath.c_str(), "rb");
    if (file == nullptr) {
        text = "cannot read " + upload.parameters.localImagePath + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(file);

    // A static local is initialised once even when several jobs arrive together, and a failure is
    // remembered for the rest of the process.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    CURL* curl = initialised ? curl_easy_init() : nullptr;
    if (curl == nullptr) {
        text = "the network library could not start";
        return false;
    }
    curl_mime* form = curl_mime_init(curl);
    curl_mimepart* filePart = curl_mime_addpart(form);
    curl_mime_name(filePart, "file");
    curl_mime_filedata(filePart, upload.parameters.localImagePath.c_str());
    curl_mime_type(filePart, "image/gif");
    AddField(form, "api_key", upload.apiKey);
    if (!upload.username.empty()) {
        AddField(form, "username", upload.username);
    }
    AddField(form, "tags", upload.parameters.tags);
    if (!upload.parameters.sourceImageUrl.empty()) {
        AddField(form, "source_image_url", upload.parameters.sourceImageUrl);
    }
    if (!upload.parameters.sourcePostUrl.empty()) {
        AddField(form, "source_post_url", upload.parameters.sourcePostUrl);
    }
    AddField(form, "is_hidden", upload.parameters.isHidden ? "true" : "false");

    // A server that answers slowly to Expect: 100-continue would cost a second per upload.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, upload.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Keeps curl from using signals for its timeouts, which do not suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Limits connecting only. There is no limit on the whole transfer, so a big file may take long
    // as long as bytes keep moving.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, upload.settings.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &upload);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The handle goes first, because it still refers to the form and the headers.
    curl_easy_cleanup(curl);
    curl_mime_free(form);
    curl_slist_free_all(headers);

    // Our own flags are looked at before curl's code, which would only say that a callback aborted
    // the transfer.
    if (upload.cancelled) {
        text = "the upload was cancelled";
        return false;
    }
    if (code == CURLE_OPERATION_TIMEDOUT || upload.stalled) {
        text = "the upload timed out";
        return false;
    }
    if (code != CURLE_OK) {
        text = curl_easy_strerror(code);
        return false;
    }
    return ReadReply(status, upload.reply, text);
}

void Start(UploadJob upload) {
    MainThreadQueue::EnsureDrained();
    // Counted before the key check, because Finish counts down on that path as well.
    ++uploading;
    if (upload.apiKey.empty()) {
        Finish(upload.callbacks, false, "no Giphy API key is set");
        return;
    }
    BackgroundJobs::Start([upload = std::move(upload)]() mutable {
        std::string text;
        const bool ok = Perform(upload, text);
        if (!ok) {
            text = Shown(text, upload.apiKey);
            std::fprintf(stderr, "giphy: upload failed: %s\n", text.c_str());
        }
        Finish(upload.callbacks, ok, text);
    });
}

}  // namespace

void GiphyUploader::Upload(const GiphyUploadParameters& parameters, GiphyUploadCallbacks callbacks) {
    const char* key = std::getenv("BLOCKHOP_GIPHY_API_KEY");
    Upload("", key != nullptr ? key : "", parameters, std::move(callbacks));
}

void GiphyUploader::Upload(const std::string& username, const std::string& apiKey,
                           const GiphyUploadParameters& parameters, GiphyUploadCallbacks callbacks) {
    UploadJob upload;
    upload.url = UploadUrl();
    upload.username = username;
    upload.apiKey = apiKey;
    upload.parameters = parameters;
    upload.settings = Settings();
    // Read at the call, not when the job starts, so a CancelAll in between stops this upload too.
    upload.generation = generation;
    upload.callbacks = std::make_shared<GiphyUploadCallbacks>(std::move(callbacks));
    Start(std::move(upload));
}

bool GiphyUploader::IsUploading() {
    return uploading > 0;
}

// Returns at once; the jobs end later and report through `failed`. A job started at 3 stops once
// this makes it 4, and uploads begun after that carry 4 and go on.
void GiphyUploader::CancelAll() {
    ++generation;
}

void GiphyUploader::Configure(const GiphyUploadSettings& newSettings) {
    (void)resettable;
    const std::lock_guard lock(settingsMutex);
    settings = newSettings;
}

// Returns a copy made under the lock, so a running upload keeps the settings it began with. Do not
// call it with `settingsMutex` held, as that mutex cannot be locked twice by one thread.
GiphyUploadSettings GiphyUploader::Settings() {
    const std::lock_guard lock(settingsMutex);
    return settings;
}

// A variable that is set but empty counts as unset, and the configured address is used.
std::string GiphyUploader::UploadUrl() {
    const char* url = std::getenv("BLOCKHOP_GIPHY_UPLOAD_URL");
    return url != nullptr && *url != '\0' ? url : Settings().uploadUrl;
}

std::string GiphyUploader::GifPageUrl(const std::string& id) {
    return kGifPage + id;
}

}  // namespace engine

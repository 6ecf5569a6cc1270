/*
 * Sends a multipart form over HTTP with libcurl and hands progress and the final result back
 * through the main thread queue. Post registers a cancel flag under an id and starts a Transfer,
 * which owns the request, the libcurl handles and the reply. Prepare sets up the handle, libcurl
 * calls CollectReply and ReportProgress while it runs, ResultOf turns the ending into an outcome,
 * and PostResult unregisters the id before queueing the final callback. Cancel reaches a running
 * transfer through its atomic flag alone.
 */
#include "platform/net/CurlHttpPoster.h"

#include <algorithm>
#include <chrono>

#include <curl/curl.h>

#include "platform/net/CurlLibrary.h"
#include "platform/system/Threads.h"
#include "platform/tasks/BackgroundJobs.h"
#include "platform/tasks/FrameSlices.h"
#include "platform/tasks/MainThreadQueue.h"

namespace engine {

namespace {

using Callbacks = std::shared_ptr<HttpPostCallbacks>;

/// One post's transfer and what it has seen so far.
struct Transfer {
    HttpPostRequest request;
    Callbacks callbacks;
    std::shared_ptr<std::atomic<bool>> cancelled;
    std::function<void()> ended;
    // Stays null until Prepare has the library, which tells the destructor whether there is
    // anything to free.
    const CurlLibrary* api = nullptr;
    CURL* curl = nullptr;
    curl_mime* form = nullptr;
    curl_slist* headers = nullptr;
    std::string reply;
    bool replyTooLong = false;
    // Below any real fraction, so the first call with a known size reports even 0.
    float reported = -1.0f;
    // Differs from any byte sum, so the first ReportProgress call restarts the stall clock even
    // when nothing has moved yet.
    curl_off_t moved = -1;
    std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
    bool stalled = false;

    // The easy handle goes first because it still refers to the form and the header list. After a
    // failed easy_init all three are null, which libcurl's free functions accept.
    ~Transfer() {
        if (api != nullptr) {
            api->easy_cleanup(curl);
            api->mime_free(form);
            api->slist_free_all(headers);
        }
    }
};

// Taking fewer bytes than offered makes libcurl end the transfer with a write error; replyTooLong
// lets ResultOf name the real cause. With a limit of 100 and 90 bytes held, 10 more are taken, but
// 11 end the transfer.
std::size_t CollectReply(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer->reply.size() + bytes > transfer->request.maxReplyBytes) {
        transfer->replyTooLong = true;
        return 0;
    }
    transfer->reply.append(data, bytes);
    return bytes;
}

// A nonzero return makes libcurl abort the transfer; the cancel and stall flags tell ResultOf
// which of the two it was.
int ReportProgress(void* user, curl_off_t, curl_off_t received, curl_off_t sendTotal, curl_off_t sent) {
    auto* transfer = static_cast<Transfer*>(user);
    if (*transfer->cancelled) {
        return 1;
    }
    // A network wait is real time, not game time.
    const auto now = std::chrono::steady_clock::now();
    // Both directions count as movement, so waiting for the reply after the last byte is sent also
    // falls under stallTimeoutMs.
    if (received + sent != transfer->moved) {
        transfer->moved = received + sent;
        transfer->lastMove = now;
    } else if (now - transfer->lastMove > std::chrono::milliseconds(transfer->request.stallTimeoutMs)) {
        transfer->stalled = true;
        return 1;
    }
    if (sendTotal <= 0) {
        return 0;
    }
    const float fraction = static_cast<float>(sent) / static_cast<float>(sendTotal);
    // Keeps the queue to about a hundred messages per upload: after 0.50, 0.505 is skipped and
    // 0.52 is posted.
    if (fraction >= transfer->reported + 0.01f) {
        transfer->reported = fraction;
        // Holds the callbacks and not the transfer, which may be gone by the time the main thread
        // runs this.
        MainThreadQueue::Post([callbacks = transfer->callbacks, fraction] {
            if (callbacks->progress) {
                callbacks->progress(fraction);
            }
        });
    }
    return 0;
}

/// Sets the transfer up; false (with `error`) when libcurl cannot start.
bool Prepare(Transfer& transfer, std::string& error) {
    transfer.api = CurlLibrary::Get(error);
    if (transfer.api == nullptr) {
        return false;
    }
    const CurlLibrary& api = *transfer.api;
    transfer.curl = api.easy_init();
    if (transfer.curl == nullptr) {
        error = "the network library could not start";
        return false;
    }
    CURL* curl = transfer.curl;
    transfer.form = api.mime_init(curl);
    for (const FormPart& part : transfer.request.parts) {
        curl_mimepart* mime = api.mime_addpart(transfer.form);
        api.mime_name(mime, part.name.c_str());
        // A part with a path is sent from the file, which libcurl reads during the transfer; its
        // value is then ignored.
        if (!part.filePath.empty()) {
            api.mime_filedata(mime, part.filePath.c_str());
            api.mime_type(mime, part.contentType.c_str());
        } else {
            api.mime_data(mime, part.value.c_str(), CURL_ZERO_TERMINATED);
        }
    }
    // A server that answers slowly to Expect: 100-continue would cost a second per upload.
    transfer.headers = api.slist_append(nullptr, "Expect:");
    api.easy_setopt(curl, CURLOPT_URL, transfer.request.url.c_str());
    api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl keeps pointers to the form and the headers instead of copying them, so both must
    // outlive their use by the handle.
    api.easy_setopt(curl, CURLOPT_MIMEPOST, transfer.form);
    api.easy_setopt(curl, CURLOPT_HTTPHEADER, transfer.headers);
    // Keeps libcurl from using signals for its timeouts, which do not mix with worker threads.
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, transfer.request.connectTimeoutMs);
    // Both end the transfer with CURLE_OPERATION_TIMEDOUT, reported as a timeout like a stall.
    api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, transfer.request.totalTimeoutMs);
    if (transfer.request.minBytesPerSecond > 0) {
        api.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, transfer.request.minBytesPerSecond);
        // At least one second, since libcurl takes zero as no speed check.
        api.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, transfer.request.minSpeedSeconds));
    }
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectReply);
    // libcurl keeps this address, so the Transfer must not move while the handle is in use.
    api.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    api.easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    return true;
}

// The order of the checks matters: cancels and stalls reach libcurl as an abort and an overlong
// reply as a write error, so the flags are asked before the general error code. A cancel raised
// just as the transfer succeeds still gives Cancelled. Any HTTP status, 404 included, counts as
// Answered.
HttpPostResult ResultOf(Transfer& transfer, CURLcode code) {
    HttpPostResult result;
    if (*transfer.cancelled) {
        result.outcome = HttpPostResult::Outcome::Cancelled;
    } else if (code == CURLE_OPERATION_TIMEDOUT || transfer.stalled) {
        result.outcome = HttpPostResult::Outcome::TimedOut;
    } else if (transfer.replyTooLong) {
        result.error = "the reply is too long";
    } else if (code != CURLE_OK) {
        result.error = transfer.api->easy_strerror(code);
    } else {
        result.outcome = HttpPostResult::Outcome::Answered;
        transfer.api->easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &result.status);
        result.body = std::move(transfer.reply);
    }
    return result;
}

void PostResult(Transfer& transfer, HttpPostResult result) {
    // From here on Cancel no longer finds the id and does nothing.
    transfer.ended();
    MainThreadQueue::Post([callbacks = transfer.callbacks, result = std::move(result)] {
        if (callbacks->finished) {
            callbacks->finished(result);
        }
    });
}

// easy_perform blocks the worker until the transfer ends, and the job's shared pointer keeps the
// transfer alive meanwhile.
void RunOnWorker(std::shared_ptr<Transfer> transfer) {
    BackgroundJobs::Start([transfer] {
        std::string error;
        if (!Prepare(*transfer, error)) {
            PostResult(*transfer, {HttpPostResult::Outcome::Failed, 0, "", error});
            return;
        }
        PostResult(*transfer, ResultOf(*transfer, transfer->api->easy_perform(transfer->curl)));
    });
}

/// Without threads: one multi handle per post, advanced without waiting once per frame.
void RunInFrames(std::shared_ptr<Transfer> transfer) {
    std::string error;
    if (!Prepare(*transfer, error)) {
        PostResult(*transfer, {HttpPostResult::Outcome::Failed, 0, "", error});
        return;
    }
    const CurlLibrary& api = *transfer->api;
    // The easy handle must leave the multi handle before either is cleaned up. The deleter's own
    // reference keeps the transfer alive until that is done.
    std::shared_ptr<CURLM> multi(api.multi_init(), [transfer](CURLM* handle) {
        transfer->api->multi_remove_handle(handle, transfer->curl);
        transfer->api->multi_cleanup(handle);
    });
    api.multi_add_handle(multi.get(), transfer->curl);
    FrameSlices::Start(
        [transfer, multi] {
            int running = 0;
            transfer->api->multi_perform(multi.get(), &running);
            int left = 0;
            for (CURLMsg* message = transfer->api->multi_info_read(multi.get(), &left); message != nullptr;
                 message = transfer->api->multi_info_read(multi.get(), &left)) {
                if (message->msg == CURLMSG_DONE) {
                    PostResult(*transfer, ResultOf(*transfer, message->data.result));
                    return true;
                }
            }
            // Ends a cancelled post in this frame even if ReportProgress has not been called since
            // the flag was raised.
            if (*transfer->cancelled) {
                PostResult(*transfer, ResultOf(*transfer, CURLE_ABORTED_BY_CALLBACK));
                return true;
            }
            return false;
        },
        [transfer] {
            *transfer->cancelled = true;
            PostResult(*transfer, ResultOf(*transfer, CURLE_ABORTED_BY_CALLBACK));
        });
}

}  // namespace

CurlHttpPoster& CurlHttpPoster::Default() {
    static CurlHttpPoster poster;
    return poster;
}

int CurlHttpPoster::Post(HttpPostRequest request, HttpPostCallbacks callbacks) {
    MainThreadQueue::EnsureDrained();
    auto transfer = std::make_shared<Transfer>();
    transfer->request = std::move(request);
    transfer->callbacks = std::make_shared<HttpPostCallbacks>(std::move(callbacks));
    transfer->cancelled = std::make_shared<std::atomic<bool>>(false);
    int id = 0;
    {
        // Registered before the transfer starts, as it may end before Post returns. The lock is
        // released first as well, because a failing Prepare in RunInFrames calls ended on this
        // same thread, which locks mutex_ again.
        const std::lock_guard lock(mutex_);
        id = nextId_++;
        running_[id] = transfer->cancelled;
    }
    transfer->ended = [this, id] {
        const std::lock_guard lock(mutex_);
        running_.erase(id);
    };
    if (HasThreads()) {
        RunOnWorker(std::move(transfer));
    } else {
        RunInFrames(std::move(transfer));
    }
    return id;
}

// Raises the flag without waiting; the finished callback still runs later, with Cancelled. An
// unknown or already ended id changes nothing.
void CurlHttpPoster::Cancel(int id) {
    const std::lock_guard lock(mutex_);
    if (const auto it = running_.find(id); it != running_.end()) {
        *it->second = true;
    }
}

}  // namespace engine

#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "platform/net/HttpPoster.h"

namespace engine {

/// Posts with libcurl: each post on a worker thread of its own, or where there are no threads
/// (`HasThreads()`) on the main thread, pumped once per frame (`FrameSlices`) without waiting.
class CurlHttpPoster : public HttpPoster {
public:
    int Post(HttpPostRequest request, HttpPostCallbacks callbacks) override;
    void Cancel(int id) override;

    /// The desktop's poster.
    static CurlHttpPoster& Default();

private:
    std::mutex mutex_;
    /// The cancel flags of the posts not yet ended.
    std::map<int, std::shared_ptr<std::atomic<bool>>> running_;
    int nextId_ = 1;
};

}  // namespace engine

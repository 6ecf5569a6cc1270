#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// One part of a multipart form: a text field, or (with `filePath`) a file's contents.
struct FormPart {
    std::string name;
    std::string value;
    /// Not empty: the part carries this file, named after its last path element.
    std::string filePath;
    /// The file part's type ("image/gif").
    std::string contentType;
};

/// A multipart form posted to `url`.
struct HttpPostRequest {
    std::string url;
    std::vector<FormPart> parts;
    /// Giving up on a connection that is not made within this long.
    long connectTimeoutMs = 10000;
    /// Giving up when no byte has moved either way for this long.
    long stallTimeoutMs = 20000;
    /// Giving up when the whole post (connection, request, reply) has not ended within this long.
    long totalTimeoutMs = 120000;
    /// Giving up when fewer than this many bytes a second, on average, have moved either way for
    /// `minSpeedSeconds` seconds (a server answering a byte at a time never stalls); 0: no minimum.
    long minBytesPerSecond = 2048;
    long minSpeedSeconds = 15;
    /// A longer reply fails the post.
    std::size_t maxReplyBytes = 1 << 20;
};

/// How a post ended.
struct HttpPostResult {
    enum class Outcome { Answered, Failed, TimedOut, Cancelled };
    Outcome outcome = Outcome::Failed;
    /// The HTTP status and body when Answered.
    long status = 0;
    std::string body;
    /// Why it failed when Failed, short and readable ("Couldn't connect to server").
    std::string error;
};

/// What a post reports, on the main thread in a frame's per-frame step, never inside Post:
/// progress (the fraction of the request sent, rising) any number of times, then `finished` once.
struct HttpPostCallbacks {
    std::function<void(float sent)> progress;
    std::function<void(const HttpPostResult& result)> finished;
};

/// Posts multipart forms over HTTP(S): with libcurl on the desktop (`CurlHttpPoster`), with the
/// browser's own requests in a web build (`WebHttpPoster`).
class HttpPoster {
public:
    virtual ~HttpPoster() = default;

    /// Starts posting `request`; returns its id for Cancel. Main thread of a running runtime.
    virtual int Post(HttpPostRequest request, HttpPostCallbacks callbacks) = 0;
    /// Ends post `id` soon with Cancelled, unless it has already ended.
    virtual void Cancel(int id) = 0;

    /// The poster in use: the platform's unless `Use` set another.
    static HttpPoster& Current();
    /// Replaces the poster; null goes back to the platform's. Not owned.
    static void Use(HttpPoster* poster);
};

}  // namespace engine

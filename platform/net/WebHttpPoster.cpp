/*
 * Runs each post as a browser request and follows it by polling. Post turns the form into JSON,
 * starts the request and then a frame slice; the request's events only write into the page's entry
 * for that id. Each frame the slice polls the entry, which also applies the time limits, and
 * passes on progress; once the state leaves 0 it reads the outcome, deletes the entry and queues
 * `finished`. The first ending sets the state, and later ones find it no longer 0. Cancel marks
 * the entry and aborts the request, so its report also comes through the next poll.
 */
#include "platform/net/WebHttpPoster.h"

#include <emscripten.h>

#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/system/FileSystem.h"
#include "platform/tasks/FrameSlices.h"
#include "platform/tasks/MainThreadQueue.h"

// The page's side of a post, kept in Module.blockhopPosts by id. States: 0 running, 1 answered,
// 2 failed, 3 timed out, 4 cancelled. `parts` is a JSON list of [name, value] or [name, null,
// file name, type]; the one file's bytes are copied out of the heap at once.
// clang-format off
EM_JS(void, BlockhopPostStart, (int id, const char* url, const char* parts, const std::uint8_t* data, int size,
                                int connectMs, int stallMs, int maxReply, int totalMs, int minBytesPerSecond,
                                int minSpeedMs), {
    var posts = Module["blockhopPosts"] || (Module["blockhopPosts"] = {});
    var post = {state: 0, sent: 0, status: 0, body: "", error: "", started: performance.now(), last: -1,
                connectMs: connectMs, stallMs: stallMs, totalMs: totalMs, minBytesPerSecond: minBytesPerSecond,
                minSpeedMs: minSpeedMs, up: 0, down: 0, windowStart: performance.now(), windowBytes: 0,
                xhr: null};
    posts[id] = post;
    var moved = function() { post.last = performance.now(); };
    var fail = function(error) {
        // The first ending wins: an error event that follows a timeout, a cancel or a reply that
        // was too long finds the state set and changes nothing.
        if (post.state === 0) {
            post.state = 2;
            post.error = error;
        }
    };
    try {
        var form = new FormData();
        var list = JSON.parse(UTF8ToString(parts));
        for (var i = 0; i < list.length; i++) {
            if (list[i][1] === null) {
                // The bytes belong to a local string of Post, gone once that returns, while the
                // upload goes on; hence the copy.
                var blob = new Blob([HEAPU8.slice(data, data + size)], {type: list[i][3]});
                form.append(list[i][0], blob, list[i][2]);
            } else {
                form.append(list[i][0], list[i][1]);
            }
        }
        var xhr = new XMLHttpRequest();
        post.xhr = xhr;
        xhr.open("POST", UTF8ToString(url));
        xhr.upload.onprogress = function(e) {
            moved();
            // `loaded` is a running total, so the largest value is kept, not a sum; the speed
            // check works with differences of it.
            post.up = Math.max(post.up, e.loaded);
            if (e.lengthComputable && e.total > 0) {
                post.sent = Math.max(post.sent, e.loaded / e.total);
            }
        };
        xhr.upload.onload = function() {
            moved();
            post.sent = 1;
        };
        // Attached after open(), which changes the ready state itself: that event would count as
        // movement and swap the connect limit for the stall limit before anything was sent.
        xhr.onreadystatechange = moved;
        xhr.onprogress = function(e) {
            moved();
            post.down = Math.max(post.down, e.loaded);
            // Checked while the reply arrives, so a huge one is not read to its end. The state is
            // set before abort(), whose own events then cannot choose another ending.
            if (e.loaded > maxReply) {
                fail("the reply is too long");
                xhr.abort();
            }
        };
        xhr.onload = function() {
            if (post.state === 0) {
                // Every HTTP status counts as answered, 404 and 500 too; judging it is left to the
                // caller.
                post.state = 1;
                post.status = xhr.status;
                post.body = String(xhr.responseText || "");
            }
        };
        xhr.onerror = function() { fail("the network request failed"); };
        xhr.send(form);
    } catch (e) {
        fail("the request could not be made");
    }
});

EM_JS(int, BlockhopPostPoll, (int id, float* sent), {
    var post = (Module["blockhopPosts"] || {})[id];
    if (!post) {
        // An id without an entry reads as failed, and `sent` is not written, so the caller must
        // have set it beforehand.
        return 2;
    }
    if (post.state === 0) {
        var now = performance.now();
        // Until the first event `last` is -1, and the wait runs from the start against connectMs;
        // afterwards it runs from the latest event against stallMs. The total limit ignores
        // movement.
        var waited = now - (post.last < 0 ? post.started : post.last);
        var late = waited > (post.last < 0 ? post.connectMs : post.stallMs) || now - post.started > post.totalMs;
        // The average speed over each window of minSpeedMs, as libcurl's low-speed limit measures it.
        if (post.minBytesPerSecond > 0 && now - post.windowStart >= post.minSpeedMs) {
            var bytes = post.up + post.down;
            // Divides by the window's real length, as a poll seldom falls exactly on its end. With
            // a minimum of 2048, 20000 bytes in 15000 ms make 1333 a second, which is late.
            // Otherwise a new window starts from the present byte count.
            late = late || (bytes - post.windowBytes) * 1000 / (now - post.windowStart) < post.minBytesPerSecond;
            post.windowStart = now;
            post.windowBytes = bytes;
        }
        if (late) {
            post.state = 3;
            if (post.xhr) {
                post.xhr.abort();
            }
        }
    }
    HEAPF32[sent >> 2] = post.sent;
    return post.state;
});

EM_JS(int, BlockhopPostStatus, (int id), {
    var post = (Module["blockhopPosts"] || {})[id];
    return post ? post.status : 0;
});

// Counts UTF-8 bytes, not JavaScript characters: "é" is 2. The C++ side sizes its buffer by this.
EM_JS(int, BlockhopPostTextLength, (int id, int error), {
    var post = (Module["blockhopPosts"] || {})[id];
    return post ? lengthBytesUTF8(error ? post.error : post.body) : 0;
});

EM_JS(void, BlockhopPostTextCopy, (int id, int error, char* buffer, int size), {
    var post = (Module["blockhopPosts"] || {})[id];
    stringToUTF8(post ? (error ? post.error : post.body) : "", buffer, size + 1);
});

EM_JS(void, BlockhopPostCancel, (int id), {
    var post = (Module["blockhopPosts"] || {})[id];
    if (post && post.state === 0) {
        // The entry stays, so that the next poll can still see state 4 and report it; a post that
        // has already ended keeps its outcome.
        post.state = 4;
        if (post.xhr) {
            post.xhr.abort();
        }
    }
});

EM_JS(void, BlockhopPostForget, (int id), {
    delete (Module["blockhopPosts"] || {})[id];
});
// clang-format on

namespace engine {

namespace {

using Callbacks = std::shared_ptr<HttpPostCallbacks>;

std::string Text(int id, bool error) {
    std::string text(static_cast<std::size_t>(BlockhopPostTextLength(id, error ? 1 : 0)), '\0');
    // The copy writes one byte more than the size, a terminating zero, which lands on the string's
    // own terminator.
    BlockhopPostTextCopy(id, error ? 1 : 0, text.data(), static_cast<int>(text.size()));
    return text;
}

void Finish(const Callbacks& callbacks, HttpPostResult result) {
    MainThreadQueue::Post([callbacks, result = std::move(result)] {
        if (callbacks->finished) {
            callbacks->finished(result);
        }
    });
}

}  // namespace

WebHttpPoster& WebHttpPoster::Default() {
    static WebHttpPoster poster;
    return poster;
}

int WebHttpPoster::Post(HttpPostRequest request, HttpPostCallbacks callbacks) {
    MainThreadQueue::EnsureDrained();
    const int id = nextId_++;
    auto shared = std::make_shared<HttpPostCallbacks>(std::move(callbacks));
    nlohmann::json parts = nlohmann::json::array();
    std::string file;
    bool hasFile = false;
    for (const FormPart& part : request.parts) {
        if (part.filePath.empty()) {
            parts.push_back({part.name, part.value});
            continue;
        }
        // Fails before the page has an entry for this id, so a Cancel of it does nothing. The
        // caller gets its id as usual and hears of the failure through the queue.
        if (hasFile || !FileSystem::ReadFile(part.filePath, file)) {
            Finish(shared, {HttpPostResult::Outcome::Failed, 0, "",
                            hasFile ? "only one file can be posted" : FileSystem::LastError()});
            return id;
        }
        hasFile = true;
        // "/shots/run.gif" is sent as "run.gif"; a path without a slash is sent whole.
        const std::size_t slash = part.filePath.find_last_of('/');
        parts.push_back({part.name, nullptr, part.filePath.substr(slash == std::string::npos ? 0 : slash + 1),
                         part.contentType});
    }
    BlockhopPostStart(id, request.url.c_str(), parts.dump().c_str(),
                      reinterpret_cast<const std::uint8_t*>(file.data()), static_cast<int>(file.size()),
                      static_cast<int>(request.connectTimeoutMs), static_cast<int>(request.stallTimeoutMs),
                      static_cast<int>(request.maxReplyBytes), static_cast<int>(request.totalTimeoutMs),
                      static_cast<int>(request.minBytesPerSecond),
                      static_cast<int>(request.minSpeedSeconds * 1000));
    // Below zero, so that the first poll reports even 0. After that a step of 0.01 is needed:
    // after 0.5, 0.505 is held back. A post can therefore finish without a report of exactly 1.
    auto reported = std::make_shared<float>(-1.0f);
    FrameSlices::Start(
        [id, shared, reported] {
            float sent = 0.0f;
            const int state = BlockhopPostPoll(id, &sent);
            if (sent >= *reported + 0.01f) {
                *reported = sent;
                MainThreadQueue::Post([shared, sent] {
                    if (shared->progress) {
                        shared->progress(sent);
                    }
                });
            }
            if (state == 0) {
                return false;
            }
            HttpPostResult result;
            switch (state) {
                case 1:
                    result.outcome = HttpPostResult::Outcome::Answered;
                    result.status = BlockhopPostStatus(id);
                    result.body = Text(id, false);
                    break;
                case 3:
                    result.outcome = HttpPostResult::Outcome::TimedOut;
                    break;
                case 4:
                    result.outcome = HttpPostResult::Outcome::Cancelled;
                    break;
                default:
                    result.outcome = HttpPostResult::Outcome::Failed;
                    result.error = Text(id, true);
                    break;
            }
            // Comes after the status and texts were read, since they live in the entry deleted
            // here.
            BlockhopPostForget(id);
            Finish(shared, std::move(result));
            return true;
        },
        [id, shared] {
            // Cancel comes first: forgetting alone drops the entry but leaves the browser's
            // request running.
            BlockhopPostCancel(id);
            BlockhopPostForget(id);
            Finish(shared, {HttpPostResult::Outcome::Cancelled, 0, "", ""});
        });
    return id;
}

void WebHttpPoster::Cancel(int id) {
    BlockhopPostCancel(id);
}

}  // namespace engine

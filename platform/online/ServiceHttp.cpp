/*
 * Makes one HTTP request and turns its outcome into a ServiceAnswer, in two builds. On the page a
 * call is started, polled by its id and collected once the browser has finished it, and
 * CallService only reports an error. Elsewhere CallService blocks on a libcurl transfer, and
 * StartServiceCall runs it to the end before handing out an id, so the answer is already waiting
 * at the first poll. In both builds a collected or cancelled id is forgotten, and a failed
 * transfer leaves its reason in `error`.
 */
#include "platform/online/ServiceHttp.h"

#include <strings.h>
#include <algorithm>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <map>
#include <mutex>

#include <curl/curl.h>

#include "platform/net/CurlLibrary.h"
#endif

#ifdef __EMSCRIPTEN__

namespace {

constexpr std::size_t kMaxAnswerBytes = 1 << 20;

}  // namespace

// The page's side of a call, kept in Module.blockhopCalls by id until it is collected: the browser's
// fetch, without cookies, never redirected, given up after `timeoutMs`.
// clang-format off
EM_JS(void, BlockhopCallStart, (int id, const char* method, const char* url, const char* token,
                                const char* type, const char* body, int bodySize, int timeoutMs, int maxBytes), {
    var calls = Module["blockhopCalls"] || (Module["blockhopCalls"] = {});
    var call = {done: false, status: 0, body: "", retryAfter: -1, error: "", controller: new AbortController()};
    calls[id] = call;
    var timer = setTimeout(function() { call.controller.abort(); }, timeoutMs);
    var finish = function(status, text, error) {
        // Each outcome ends here, so the timer cannot abort a call that has already finished. It
        // keeps running while the body is read, so the time limit covers that as well.
        clearTimeout(timer);
        call.status = status;
        call.body = text;
        call.error = error;
        call.done = true;
    };
    var headers = {};
    var bearer = UTF8ToString(token);
    if (bearer.length) {
        headers["Authorization"] = "Bearer " + bearer;
    }
    var init = {method: UTF8ToString(method), headers: headers, signal: call.controller.signal,
                credentials: "omit", cache: "no-store", redirect: "error"};
    if (bodySize > 0) {
        headers["Content-Type"] = UTF8ToString(type);
        // UTF8ToString stops at a zero byte even before `bodySize`, so a body sent from the page
        // has to be text.
        init.body = UTF8ToString(body, bodySize);
    }
    try {
        fetch(UTF8ToString(url), init).then(function(response) {
            var wait = response.headers.get("Retry-After");
            var seconds = wait === null ? NaN : parseInt(wait, 10);
            // A missing header or one holding a date gives NaN, which fails the comparison and
            // becomes -1; "120" gives 120.
            call.retryAfter = seconds >= 0 ? seconds : -1;
            var status = response.status;
            // Returning the inner promise lets the catch below also see a body that breaks off or
            // is aborted halfway.
            return response.text().then(function(text) {
                if (text.length > maxBytes) {
                    finish(0, "", "the answer is too long");
                } else {
                    finish(status, text, "");
                }
            });
        }).catch(function() {
            finish(0, "", call.controller.signal.aborted ? "no answer in time" : "the network request failed");
        });
    } catch (e) {
        finish(0, "", "the request could not be made");
    }
});

// An unknown id counts as done, so that a poll for it ends rather than waits forever; its numbers
// then read as 0 and its texts as empty.
EM_JS(int, BlockhopCallDone, (int id), {
    var call = (Module["blockhopCalls"] || {})[id];
    return !call || call.done ? 1 : 0;
});

EM_JS(int, BlockhopCallNumber, (int id, int which), {
    var call = (Module["blockhopCalls"] || {})[id];
    return call ? (which === 0 ? call.status : call.retryAfter) : 0;
});

EM_JS(int, BlockhopCallTextLength, (int id, int error), {
    var call = (Module["blockhopCalls"] || {})[id];
    return call ? lengthBytesUTF8(error ? call.error : call.body) : 0;
});

// `size` leaves out the terminator, which stringToUTF8 counts in its limit; without the + 1 the
// last character would be lost.
EM_JS(void, BlockhopCallTextCopy, (int id, int error, char* buffer, int size), {
    var call = (Module["blockhopCalls"] || {})[id];
    stringToUTF8(call ? (error ? call.error : call.body) : "", buffer, size + 1);
});

// Aborting stops a fetch still under way. Its late `finish` then writes only to the detached call
// object, which no id reaches any more.
EM_JS(void, BlockhopCallForget, (int id), {
    var calls = Module["blockhopCalls"] || {};
    if (calls[id] && !calls[id].done) {
        calls[id].controller.abort();
    }
    delete calls[id];
});
// clang-format on

namespace engine {

namespace {

int nextCall = 1;

// The string is sized by the UTF-8 length first; the copy's terminator lands on the one
// std::string already keeps after its last character.
std::string CallText(int id, bool error) {
    std::string text(static_cast<std::size_t>(BlockhopCallTextLength(id, error ? 1 : 0)), '\0');
    BlockhopCallTextCopy(id, error ? 1 : 0, text.data(), static_cast<int>(text.size()));
    return text;
}

}  // namespace

int StartServiceCall(const std::string& method, const std::string& url, const std::string& token,
                     const std::string& contentType, const std::string& body, long timeoutMs) {
    const int id = nextCall++;
    // The script decodes these pointers before it returns, so the strings need not outlive this
    // call although the fetch goes on.
    BlockhopCallStart(id, method.c_str(), url.c_str(), token.c_str(), contentType.c_str(), body.data(),
                      static_cast<int>(body.size()), static_cast<int>(timeoutMs),
                      static_cast<int>(kMaxAnswerBytes));
    return id;
}

// `answer` stays untouched until the call is done. Both texts must be copied out before the call
// is forgotten.
bool PollServiceCall(int id, ServiceAnswer& answer) {
    if (BlockhopCallDone(id) == 0) {
        return false;
    }
    answer.status = BlockhopCallNumber(id, 0);
    answer.retryAfter = BlockhopCallNumber(id, 1);
    answer.body = CallText(id, false);
    answer.error = CallText(id, true);
    BlockhopCallForget(id);
    return true;
}

void CancelServiceCall(int id) {
    BlockhopCallForget(id);
}

// The page has no libcurl: its calls are the browser's, started and collected by the frames.
ServiceAnswer CallService(const std::string&, const std::string&, const std::string&, const std::string&,
                          const std::string&, long, const std::atomic<bool>*) {
    ServiceAnswer answer;
    answer.error = "a page cannot wait for an answer";
    return answer;
}

}  // namespace engine

#else

namespace engine {

namespace {

constexpr std::size_t kMaxAnswerBytes = 1 << 20;

// Returning less than was handed over makes libcurl fail the transfer, so an answer over 1,048,576
// bytes ends as an error, not as a shortened body.
std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* answer = static_cast<ServiceAnswer*>(user);
    const std::size_t bytes = size * count;
    if (answer->body.size() + bytes > kMaxAnswerBytes) {
        return 0;
    }
    answer->body.append(data, bytes);
    return bytes;
}

// libcurl hands over one header line at a time without a terminator, hence the length check and
// the copy before strtol. For "Retry-After: 120" with its line end, 18 bytes in all, the 6 after
// the colon are copied and read as 120. Returning `bytes` lets the transfer go on whatever the
// line holds.
std::size_t CollectHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* answer = static_cast<ServiceAnswer*>(user);
    const std::size_t bytes = size * count;
    constexpr char kName[] = "retry-after:";
    if (bytes > sizeof(kName) - 1 && strncasecmp(data, kName, sizeof(kName) - 1) == 0) {
        answer->retryAfter = std::strtol(
            std::string(data + sizeof(kName) - 1, bytes - sizeof(kName) + 1).c_str(), nullptr, 10);
    }
    return bytes;
}

// A nonzero result makes easy_perform give up with an error; with a null flag the call can end
// only by itself or by its time limit.
int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel != nullptr && cancel->load() ? 1 : 0;
}

}  // namespace

ServiceAnswer CallService(const std::string& method, const std::string& url, const std::string& token,
                          const std::string& contentType, const std::string& body, long timeoutMs,
                          const std::atomic<bool>* cancel) {
    ServiceAnswer answer;
    const CurlLibrary* api = CurlLibrary::Get(answer.error);
    if (api == nullptr) {
        return answer;
    }
    CURL* curl = api->easy_init();
    if (curl == nullptr) {
        answer.error = "the network library could not start";
        return answer;
    }
    // An empty "Expect:" keeps libcurl from adding its own "Expect: 100-continue" and waiting for
    // the server's go-ahead before a larger body.
    curl_slist* headers = api->slist_append(nullptr, "Expect:");
    if (!token.empty()) {
        headers = api->slist_append(headers, ("Authorization: Bearer " + token).c_str());
    }
    if (!body.empty()) {
        headers = api->slist_append(headers, ("Content-Type: " + contentType).c_str());
    }
    api->easy_setopt(curl, CURLOPT_URL, url.c_str());
    api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (!body.empty()) {
        // libcurl keeps the pointer rather than a copy, so `body` has to live until easy_perform
        // returns. The explicit size lets zero bytes through.
        api->easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    api->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Keeps libcurl from using signals for its timeouts, which would not suit calls made on a
    // worker thread.
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // With a limit of 15000 ms connecting may take 5000 of them; with 3000 ms it may take all
    // 3000.
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 5000L));
    api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    api->easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectHeader);
    api->easy_setopt(curl, CURLOPT_HEADERDATA, &answer);
    // Progress is off by default, and CheckCancel would never be called without this.
    api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckCancel);
    api->easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
    const CURLcode code = api->easy_perform(curl);
    // CURLE_OK means only that an answer arrived: a 404 or 503 also comes this way, with its
    // status and body.
    if (code == CURLE_OK) {
        api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    } else {
        answer.error = api->easy_strerror(code);
        // Drops what arrived before the failure, so a partial body is not taken for an answer.
        answer.body.clear();
    }
    // The handle uses the list during the transfer, so it is freed only after easy_perform.
    api->slist_free_all(headers);
    api->easy_cleanup(curl);
    return answer;
}

namespace {

std::mutex callsMutex;
std::map<int, ServiceAnswer> answeredCalls;
// Counting from 1 leaves 0 free, the value `callInFlight_` starts with.
int nextCall = 1;

}  // namespace

int StartServiceCall(const std::string& method, const std::string& url, const std::string& token,
                     const std::string& contentType, const std::string& body, long timeoutMs) {
    // Made before the lock is taken, so a slow server does not hold up another thread's poll or
    // cancel.
    ServiceAnswer answer = CallService(method, url, token, contentType, body, timeoutMs);
    std::lock_guard lock(callsMutex);
    const int id = nextCall++;
    answeredCalls.emplace(id, std::move(answer));
    return id;
}

// Moves the answer out and erases its entry, so a second poll with the same id returns false.
bool PollServiceCall(int id, ServiceAnswer& answer) {
    std::lock_guard lock(callsMutex);
    auto it = answeredCalls.find(id);
    if (it == answeredCalls.end()) {
        return false;
    }
    answer = std::move(it->second);
    answeredCalls.erase(it);
    return true;
}

// The transfer was over before the id existed, so there is only an uncollected answer to drop; an
// unknown id changes nothing.
void CancelServiceCall(int id) {
    std::lock_guard lock(callsMutex);
    answeredCalls.erase(id);
}

}  // namespace engine

#endif

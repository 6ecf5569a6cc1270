#pragma once

#include <atomic>
#include <string>

namespace engine {

/// One answer of the services server; `status` 0 when no answer came (with the reason in `error`).
struct ServiceAnswer {
    long status = 0;
    std::string body;
    /// The Retry-After header in seconds, or -1.
    long retryAfter = -1;
    std::string error;
};

/// A request that ends without waiting, for where there are no threads: the page's fetch, polled each
/// frame. Elsewhere (tests without threads) it is made at once, blocking. Returns its id.
int StartServiceCall(const std::string& method, const std::string& url, const std::string& token,
                     const std::string& contentType, const std::string& body, long timeoutMs);
/// True once call `id` has ended, with its answer in `answer`; the call is then forgotten.
bool PollServiceCall(int id, ServiceAnswer& answer);
/// Drops call `id`, under way or not.
void CancelServiceCall(int id);

/// A blocking request to the services server with libcurl (call it from a worker thread; not in a
/// page). `body` is
/// sent with `contentType` when not empty; `token`, when not empty, as the bearer token. A call ends
/// early, unanswered, once `cancel` is set.
ServiceAnswer CallService(const std::string& method, const std::string& url, const std::string& token,
                          const std::string& contentType, const std::string& body, long timeoutMs,
                          const std::atomic<bool>* cancel = nullptr);

}  // namespace engine

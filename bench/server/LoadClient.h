#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// What a load run measured.
struct LoadFigures {
    double seconds = 0;                ///< wall time of the measured window
    uint64_t completed = 0;            ///< answers read within it
    uint64_t failed = 0;               ///< answers other than 2xx, and connections lost
    uint64_t unanswered = 0;           ///< requests still waiting when the window closed
    double p50 = 0, p99 = 0, max = 0;  ///< seconds from a request's send to its whole answer
    double PerSecond() const { return seconds > 0 ? double(completed) / seconds : 0; }
};

/// A closed-loop HTTP/1.1 load generator on one thread: `connections` keep-alive connections to
/// 127.0.0.1:`port`, each sending its next request as soon as the last answer is in, so a request
/// that waits for the server counts from when it was sent. `request(i)` makes the i-th request's
/// bytes. Runs `warmup` seconds unmeasured, then `seconds` measured.
/// With `maxRequests` > 0 there is no warm-up: exactly that many requests are sent and the window
/// ends with the last answer (or at `seconds`), so each request can be one of a fixed set.
/// With `rate` > 0 the load is open: requests are due at that many a second whatever the answers do,
/// each goes out on the first idle connection, and its time counts from when it was due (a request
/// that waits for a connection or for the server waits on the clock).
LoadFigures RunLoad(int port, int connections, double warmup, double seconds,
                    const std::function<std::string(uint64_t)>& request, uint64_t maxRequests = 0,
                    double rate = 0);

/// One request's bytes sent on a connection of its own; the answer's status, with its body in `body`.
int RunLoadOnce(int port, const std::string& request, std::string& body);

#pragma once

#include <cstddef>
#include <cstdint>

namespace server {

struct ApiSettings {
    int64_t sessionSeconds = 24 * 3600;  ///< how long a sign-in's token stays valid
    size_t maxReplayBytes = 8 * 1024;    ///< larger run bodies get 413
    size_t maxJsonBytes = 4 * 1024;      ///< larger JSON bodies get 413
    double playerRunsPerSecond = 1.0;    ///< submissions per player (0: no limit)
    double playerRunBurst = 30;
    double addressPerSecond = 100;  ///< API requests per address (0: no limit)
    double addressBurst = 300;
    int64_t clockOffsetSeconds = 0;  ///< added to the clock: lets a test move to another day
    bool logRequests = false;        ///< one line per request: method, route, status, time (nothing secret)
};

}  // namespace server

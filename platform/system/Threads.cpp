/*
 * Tells callers whether background threads may be used and how many CPUs they can share. The build
 * settles the first at compile time; the switch can only turn threads off.
 */
#include "platform/system/Threads.h"

#include <algorithm>
#include <atomic>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include "platform/core/StaticState.h"

namespace engine {

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kBuildHasThreads = false;
#else
constexpr bool kBuildHasThreads = true;
#endif

// Atomic: workers already running may still ask (ParallelFor inside an export).
std::atomic<bool> forcedOff{false};

// Initialized at program start, which registers the reset that clears the switch.
const bool resettable = [] {
    StaticState::Register([] { forcedOff = false; });
    return true;
}();

}  // namespace

bool HasThreads() {
    return kBuildHasThreads && !forcedOff;
}

int UsableCores() {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        return std::max(1, CPU_COUNT(&allowed));
    }
#endif
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void ForceNoThreads(bool noThreads) {
    (void)resettable;
    forcedOff = noThreads;
}

}  // namespace engine

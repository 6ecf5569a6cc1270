#include "platform/system/Threads.h"

#include <atomic>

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

const bool resettable = [] {
    StaticState::Register([] { forcedOff = false; });
    return true;
}();

}  // namespace

bool HasThreads() {
    return kBuildHasThreads && !forcedOff;
}

void ForceNoThreads(bool noThreads) {
    (void)resettable;
    forcedOff = noThreads;
}

}  // namespace engine

#include "tests/support/ThreadStarts.h"

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

std::atomic<int> starts{0};

bool IsOwnCode(void* caller) {
    Dl_info callerInfo{};
    Dl_info programInfo{};
    if (dladdr(caller, &callerInfo) == 0 ||
        dladdr(reinterpret_cast<void*>(&ThreadStartsSoFar), &programInfo) == 0) {
        return true;
    }
    return callerInfo.dli_fbase == programInfo.dli_fbase ||
           std::strstr(callerInfo.dli_fname, "libstdc++") != nullptr;
}

}  // namespace

// Counts, then hands over to the real one (the sanitizers' when they are in).
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*run)(void*),
                              void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    // Only the main thread's: a test's own servers start theirs on threads of their own.
    if (gettid() == getpid() && IsOwnCode(__builtin_return_address(0))) {
        ++starts;
    }
    return real(thread, attributes, run, argument);
}

int ThreadStartsSoFar() {
    return starts;
}

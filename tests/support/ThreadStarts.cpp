#include "tests/support/ThreadStarts.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>

namespace {
std::atomic<int> starts{0};
}  // namespace

// Counts, then hands over to the real one (the sanitizers' when they are in).
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*run)(void*),
                              void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    ++starts;
    return real(thread, attributes, run, argument);
}

int ThreadStartsSoFar() {
    return starts;
}

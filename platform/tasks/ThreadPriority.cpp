#include "platform/tasks/ThreadPriority.h"

#include "platform/system/Threads.h"

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#define BLOCKHOP_THREAD_PRIORITIES 1
#endif

namespace engine {

#ifdef BLOCKHOP_THREAD_PRIORITIES

namespace {

int NiceOf(ThreadPriority priority) {
    switch (priority) {
        case ThreadPriority::Lowest:
            return 19;
        case ThreadPriority::BelowNormal:
            return 10;
        case ThreadPriority::Normal:
            return 0;
        case ThreadPriority::AboveNormal:
            return -5;
        case ThreadPriority::Highest:
            return -10;
    }
    return 0;
}

}  // namespace

bool SetCurrentThreadPriority(ThreadPriority priority) {
    if (!HasThreads()) {
        // The caller is the main thread, which must not be slowed down.
        return false;
    }
    // On Linux a nice value belongs to the thread (its tid), not to the whole process.
    const id_t thread = static_cast<id_t>(gettid());
    const sched_param param{};
    const int policy = priority == ThreadPriority::Lowest ? SCHED_IDLE : SCHED_OTHER;
    if (pthread_setschedparam(pthread_self(), policy, &param) != 0) {
        return false;
    }
    return setpriority(PRIO_PROCESS, thread, NiceOf(priority)) == 0;
}

#else

bool SetCurrentThreadPriority(ThreadPriority) {
    return false;
}

#endif

}  // namespace engine

#include "platform/system/ProcessEnd.h"

#include <cstdlib>

// ThreadSanitizer's runtime keeps each thread's state where a child sharing the memory would run on it
// (its clone() cannot tell them apart): that build ends with a plain exit.
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && !defined(__SANITIZE_THREAD__)
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <climits>

namespace {

enum ReaperState : int { kStarting, kHolding, kGaveUp };

constexpr std::size_t kReaperStackBytes = 64 * 1024;
// Long enough for a loaded machine to schedule the child; a plain exit follows if it never answers.
constexpr long kHandshakeNanoseconds = 20'000'000;

alignas(64) unsigned char reaperStack[kReaperStackBytes];
std::atomic<int> reaperState{kStarting};
pid_t gamePid = 0;

// Runs in the child, which shares the game's memory and thread-local state: system calls only.
int HoldAddressSpace(void*) {
    // Its copies of the game's files would keep pipes, the display and the audio device open.
    syscall(SYS_close_range, 0u, UINT_MAX, 0u);
    const long game = syscall(SYS_pidfd_open, gamePid, 0u);
    if (game < 0 || syscall(SYS_getppid) != gamePid) {
        reaperState.store(kGaveUp);
        return 0;
    }
    reaperState.store(kHolding);
    pollfd gone{static_cast<int>(game), POLLIN, 0};
    while (syscall(SYS_ppoll, &gone, 1, nullptr, nullptr, 0) < 0) {
    }
    // Returning ends the child, the last holder of the address space, which the system now frees.
    return 0;
}

long Nanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000L + now.tv_nsec;
}

}  // namespace

namespace engine {

void EndProcess(int code) {
    gamePid = getpid();
    if (clone(HoldAddressSpace, reaperStack + kReaperStackBytes, CLONE_VM | SIGCHLD, nullptr) > 0) {
        const long deadline = Nanoseconds() + kHandshakeNanoseconds;
        while (reaperState.load() == kStarting && Nanoseconds() < deadline) {
            sched_yield();
        }
    }
    std::_Exit(code);
}

}  // namespace engine

#else

namespace engine {

void EndProcess(int code) {
    std::_Exit(code);
}

}  // namespace engine

#endif

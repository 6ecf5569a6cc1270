#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/ProcessEnd.h"

namespace engine {
namespace {

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer's build ends with a plain exit: no child of the game frees its memory.
constexpr bool kMemoryFreedByAChild = false;
#else
constexpr bool kMemoryFreedByAChild = true;
#endif

// Stands in for the game at its end: threads still running, a lot of touched memory, a pipe to its
// reader; then it ends the process with `code`.
[[noreturn]] void PlayAndEnd(int output, int code) {
    std::vector<unsigned char> memory(64u << 20);
    std::memset(memory.data(), 1, memory.size());
    std::mutex mutex;
    std::condition_variable never;
    std::thread worker([&] {
        std::unique_lock lock(mutex);
        never.wait(lock, [] { return false; });
    });
    worker.detach();
    const char said[] = "saved";
    if (::write(output, said, sizeof(said) - 1) != sizeof(said) - 1) {
        ::_exit(99);
    }
    EndProcess(code);
}

// Collects one ended child of this process (a subreaper, so the game's orphans come here), giving up
// after a long while so that a child that never ends fails the test instead of hanging it.
pid_t WaitForAChild(int& status) {
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended != 0) {
            return ended;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

TEST(ProcessEndTest, TheProcessEndsWithItsCodeAndOutputAndNothingOfItStaysBehind) {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    for (const int code : {0, 7}) {
        SCOPED_TRACE("exit code " + std::to_string(code));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t game = fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            ::close(pipeFds[0]);
            PlayAndEnd(pipeFds[1], code);
        }
        ::close(pipeFds[1]);
        std::string output;
        char buffer[64];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof(buffer))) > 0;) {
            output.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(pipeFds[0]);
        EXPECT_EQ(output, "saved");

        int status = 0;
        ASSERT_EQ(waitpid(game, &status, 0), game);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), code);
        if (kMemoryFreedByAChild) {
            // The child that freed the game's memory was orphaned to us, and ended by itself.
            const pid_t reaper = WaitForAChild(status);
            EXPECT_GT(reaper, 0) << "the process holding the game's memory never ended";
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "a process of the game is still there";
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
}  // namespace engine

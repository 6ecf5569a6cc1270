#pragma once

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <sys/wait.h>

/// What every child process a test starts needs at its end: stopped (politely, then not), reaped, and
/// what it wrote to its error file read back.

/// SIGKILL `pid`, wait for it to be gone, and forget it (`pid` becomes -1).
inline void KillChild(int& pid) {
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

/// SIGTERM `pid` and wait up to five seconds: its exit status (128 + signal when a signal ended it), or
/// -1 when it had to be killed or was not running.
inline int StopChild(int& pid) {
    if (pid <= 0) {
        return -1;
    }
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    KillChild(pid);
    return -1;
}

/// The whole of a child's error file so far (empty when there is none yet).
inline std::string ReadChildErrors(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

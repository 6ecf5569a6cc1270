/*
 * Runs the built game as a forked child, with standard output on a pipe and standard error in a
 * temporary file. Reading and signalling act on the live child; the wait methods reap it and
 * record that in `waited_` and `status_`, so later calls only decode the stored status. Output
 * read while waiting is parked in `drained_`, which RestOfOutput() hands out but ReadLine() does
 * not see, so line-by-line reading belongs before Wait().
 */
#include "tests/support/GameProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

GameProcess::GameProcess(const std::vector<std::string>& args, const GameProcessSettings& settings) {
    // mkstemp writes the chosen name over the X's, so this is a writable array and is copied only
    // after the call.
    char pattern[] = "/tmp/blockhop-stderr-XXXXXX";
    const int errorsFd = ::mkstemp(pattern);
    errorsPath_ = pattern;
    int pipeFds[2];
    if (errorsFd < 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        std::abort();
    }
    std::vector<std::string> argv = {BLOCKHOP_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // The pointers refer into the strings of `argv`, which must not change from here until execv.
    for (std::string& arg : argv) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        // The test process's own handlers must not look like the game's while it starts.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        // With output discarded, the exec closes the child's last write end of the pipe, so the
        // parent reads end of file at once.
        if (settings.discardOutput) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
        } else {
            ::dup2(pipeFds[1], STDOUT_FILENO);
        }
        ::dup2(errorsFd, STDERR_FILENO);
        // An ignored signal and a resource limit both survive execv. Without the ignore, the first
        // write past the limit would kill the game instead of failing.
        if (settings.fileSizeLimit > 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(settings.fileSizeLimit),
                               static_cast<rlim_t>(settings.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // The group goes first: once the user is no longer root, setgid would be refused. Exit
        // statuses 125 and 126 mean the child never became the game.
        if (settings.dropPrivileges && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(125);
        }
        ::execv(pointers[0], pointers.data());
        ::_exit(126);
    }
    ::close(pipeFds[1]);
    ::close(errorsFd);
    out_ = ::fdopen(pipeFds[0], "r");
}

GameProcess::~GameProcess() {
    // Killing first lets Wait() reach the end of the pipe. This must come before `out_` is closed,
    // because Wait() reads from it.
    if (!waited_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        Wait();
    }
    if (out_ != nullptr) {
        std::fclose(out_);
    }
    ::unlink(errorsPath_.c_str());
}

bool GameProcess::ReadLine(std::string& line) {
    line.clear();
    for (int c = std::fgetc(out_); c != EOF; c = std::fgetc(out_)) {
        if (c == '\n') {
            return true;
        }
        line += static_cast<char>(c);
    }
    // A last line without a newline still counts as a line; an empty line gives true with an empty
    // string.
    return !line.empty();
}

void GameProcess::Signal(int signal) const {
    ::kill(pid_, signal);
}

namespace {

// Whether the process's handler for `signal` is installed, from /proc; false when it cannot be read.
bool Catches(int pid, int signal) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("SigCgt:", 0) == 0) {
            // The mask is hexadecimal with signal n at bit n - 1: SIGTERM (15) is bit 14, 0x4000.
            return ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1) != 0;
        }
    }
    return false;
}

}  // namespace

bool GameProcess::WaitUntilCatching(int signal) const {
    const std::string exe = "/proc/" + std::to_string(pid_) + "/exe";
    for (int attempt = 0; attempt < 2000; ++attempt) {
        // Until it runs the game, the child still has the test's own handlers.
        std::error_code error;
        if (std::filesystem::equivalent(exe, BLOCKHOP_EXECUTABLE, error) && Catches(pid_, signal)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Also true for a process that has not installed its handler yet, so call WaitUntilCatching()
// first.
bool GameProcess::WaitUntilNoLongerCatching(int signal) const {
    for (int attempt = 0; attempt < 2000; ++attempt) {
        if (!Catches(pid_, signal)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

bool GameProcess::EndedBySignal() const {
    return waited_ && WIFSIGNALED(status_);
}

int GameProcess::Wait() {
    if (!waited_) {
        // A child blocked on a full pipe would never get to its end.
        drained_ += RestOfOutput();
        while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        waited_ = true;
    }
    // SIGKILL (9), for example, gives 137.
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

int GameProcess::WaitBounded(int seconds) {
    // 200 polls of 5 ms make a second. The pipe is not read meanwhile, so a child blocked on a
    // full pipe uses up the time and is killed.
    for (int attempt = 0; attempt < seconds * 200 && !waited_; ++attempt) {
        if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
            waited_ = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!waited_) {
        ::kill(pid_, SIGKILL);
        Wait();
        return -1;
    }
    return Wait();
}

std::string GameProcess::Errors() const {
    std::ifstream in(errorsPath_);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string GameProcess::RestOfOutput() {
    std::string rest = std::move(drained_);
    // A moved-from string has no specified content; clearing it keeps output from being handed out
    // twice.
    drained_.clear();
    for (std::string line; ReadLine(line);) {
        rest += line + "\n";
    }
    return rest;
}

GameRun RunGameProcess(const std::vector<std::string>& args, const GameProcessSettings& settings) {
    GameProcess process(args, settings);
    GameRun run;
    // Reading to the end comes first, and standard error last, when the child can add nothing
    // more.
    run.out = process.RestOfOutput();
    run.code = process.Wait();
    run.err = process.Errors();
    return run;
}

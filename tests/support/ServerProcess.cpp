/*
 * Starts the server as a child whose standard output is a pipe, and reads its first line to learn
 * the port the system chose. The constructor blocks until that line, the end of the output or the
 * deadline; the other methods then work through the process id and the error file.
 */
#include "tests/support/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/ChildProcess.h"

std::string ServerExecutable() {
#ifdef BLOCKHOP_SERVER_EXECUTABLE
    return BLOCKHOP_SERVER_EXECUTABLE;
#else
    // execv does not search PATH, so this bare name is looked up in the current directory.
    return "blockhop-server";
#endif
}

ServerProcess::ServerProcess(const std::string& dataDir, const std::vector<std::string>& extraArgs,
                             long openFilesLimit) {
    errorsPath_ = dataDir + ".stderr";
    std::vector<std::string> args = {ServerExecutable(), "--data-dir", dataDir, "--listen", "127.0.0.1:0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // These pointers lead into the strings of args, which must not change until execv has run.
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        // pid_ stays -1 and port_ 0, so the destructor has nothing to stop.
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        if (openFilesLimit > 0) {
            // Set in the child, soft and hard limit alike, so the test program keeps its own.
            rlimit limit{rlim_t(openFilesLimit), rlim_t(openFilesLimit)};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        // The copy made by dup2 lacks the close-on-exec flag, so it survives execv while both
        // original pipe ends close.
        dup2(out[1], 1);
        // Appending means a second server on the same data directory adds to the errors of the
        // first.
        int err = open(errorsPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(err, 2);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers inherited
        // from the test program.
        _exit(127);
    }
    // While the parent held this end, read could never report end of file for a child that died
    // early.
    close(out[1]);
    // The first line names the port: "blockhop-server: listening on http://127.0.0.1:PORT".
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) {
            continue;
        }
        char c[256];
        ssize_t n = read(out[0], c, sizeof c);
        if (n <= 0) {
            break;
        }
        line.append(c, size_t(n));
    }
    // Later output is not read: it goes to a pipe nobody drains, but the server prints nothing more
    // than its stop line, far under a pipe's buffer.
    size_t colon = line.rfind(':', line.find('\n'));
    if (line.find("listening on") != std::string::npos && colon != std::string::npos) {
        port_ = std::atoi(line.c_str() + colon + 1);
    }
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        Stop();
    }
}

void ServerProcess::Kill() {
    KillChild(pid_);
}

int ServerProcess::Stop() {
    return StopChild(pid_);
}

double ServerProcess::CpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i >= 12) {
            ticks += std::atof(field.c_str());
        }
    }
    // The sum is in clock ticks: 150 user and 50 system ticks at 100 per second give 2.0.
    return ticks / double(sysconf(_SC_CLK_TCK));
}

std::string ServerProcess::Errors() const {
    return ReadChildErrors(errorsPath_);
}

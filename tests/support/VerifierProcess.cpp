/*
 * Runs the server program in its verifier mode as a child and waits for the first line it prints,
 * which tells both that it is up and what it is called. Stopping, killing and reading errors then
 * go through the process id and the error file.
 */
#include "tests/support/VerifierProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/ChildProcess.h"
#include "tests/support/ServerProcess.h"

VerifierProcess::VerifierProcess(const std::string& errorsPath, const std::vector<std::string>& verifierArgs)
    : errorsPath_(errorsPath) {
    std::vector<std::string> args = {ServerExecutable(), "verifier"};
    args.insert(args.end(), verifierArgs.begin(), verifierArgs.end());
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        int err = open(errorsPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(err, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    // Its first line: "blockhop-server: verifying for redis://… with N workers as NAME".
    std::string line;
    // One deadline covers the whole line, however many pieces it arrives in; the short poll below
    // lets the loop check it about ten times a second.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) {
            continue;
        }
        char c[256];
        ssize_t n = read(out[0], c, sizeof c);
        // Zero means the child closed its output, usually by exiting, so waiting longer is
        // pointless.
        if (n <= 0) {
            break;
        }
        line.append(c, size_t(n));
    }
    close(out[0]);
    ready_ = line.find("verifying for") != std::string::npos;
    size_t as = line.find(" as ");
    if (ready_ && as != std::string::npos) {
        // The 4 is the length of " as ": with it at 50 and the newline at 56, two characters are
        // taken from 54.
        name_ = line.substr(as + 4, line.find('\n') - as - 4);
    }
}

VerifierProcess::~VerifierProcess() {
    if (pid_ > 0) {
        Stop();
    }
}

void VerifierProcess::Kill() {
    KillChild(pid_);
}

int VerifierProcess::Stop() {
    return StopChild(pid_);
}

std::string VerifierProcess::Errors() const {
    return ReadChildErrors(errorsPath_);
}

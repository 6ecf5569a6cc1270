#include "tests/support/VerifierProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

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
    close(out[0]);
    ready_ = line.find("verifying for") != std::string::npos;
    size_t as = line.find(" as ");
    if (ready_ && as != std::string::npos) {
        name_ = line.substr(as + 4, line.find('\n') - as - 4);
    }
}

VerifierProcess::~VerifierProcess() {
    if (pid_ > 0) {
        Stop();
    }
}

void VerifierProcess::Kill() {
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

int VerifierProcess::Stop() {
    if (pid_ <= 0) {
        return -1;
    }
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Kill();
    return -1;
}

std::string VerifierProcess::Errors() const {
    std::ifstream in(errorsPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/*
 * Runs a redis-server child on loopback and talks to it over raw sockets. The constructor forks
 * the server and polls it with PING until it answers, exits or ten seconds pass; only an answer
 * sets `port_`. `pid_` is positive while there is a child to stop, and Stop() and Kill() reset it,
 * so repeating them does nothing. Eval() opens a new connection for each attempt and needs a
 * server that has answered.
 */
#include "tests/support/RedisProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

bool Answers(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (ok) {
        // Redis accepts before it has loaded its files; PING answers PONG only once it has.
        const char ping[] = "PING\r\n";
        // The terminating zero is left out, so exactly the 6 bytes of the command are sent.
        ok = write(fd, ping, sizeof ping - 1) == ssize_t(sizeof ping - 1);
        char reply[64] = {};
        timeval timeout{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        // Reading one byte less than the zero-filled buffer holds keeps the reply terminated for
        // the string made from it.
        ok = ok && read(fd, reply, sizeof reply - 1) > 0 && std::string(reply).rfind("+PONG", 0) == 0;
    }
    close(fd);
    return ok;
}

// waitpid gives 0 while the child still runs, so true means it has ended and been reaped, leaving
// no zombie.
bool WaitGone(int pid, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

int FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0 in the zeroed address, which makes the kernel pick a free one; getsockname
    // then tells which. A failure returns 0.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

RedisProcess::RedisProcess(const std::string& folder, int port) {
    int chosen = port > 0 ? port : FreeLoopbackPort();
    std::string config = std::string(BLOCKHOP_SOURCE_TREE) + "/config/redis.conf";
    std::vector<std::string> args = {
        "redis-server",         config,      "--dir",     folder,        "--port",
        std::to_string(chosen), "--logfile", "redis.log", "--daemonize", "no"};
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        execvp(argv[0], argv.data());
        // Reached only when redis-server could not be started. The parent's polling then finds the
        // child gone and need not wait out the ten seconds.
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Answers(chosen)) {
            port_ = chosen;
            return;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is already reaped, so its number must not be signalled later. After a
            // timeout `pid_` is kept instead, and the destructor stops the slow server.
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

RedisProcess::~RedisProcess() {
    Stop();
}

std::string RedisProcess::Url() const {
    return "redis://127.0.0.1:" + std::to_string(port_);
}

void RedisProcess::Kill() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        WaitGone(pid_, std::chrono::seconds(5));
        // `port_` is kept, so a restart can be given the same port.
        pid_ = -1;
    }
}

long long RedisProcess::Eval(const std::string& script) const {
    // A connection refused or cut short is tried again: only Redis's own answer counts.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A lost answer does not mean the script did not run: a retry may run it again, so a
        // script that writes should bear repeating.
        if (long long value = EvalOnce(script); value != kNoAnswer) {
            return value;
        }
    }
    return -1;
}

long long RedisProcess::EvalOnce(const std::string& script) const {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    long long value = kNoAnswer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // An array of three length-prefixed strings: EVAL, the script and "0" for no keys. Lengths
        // count bytes, so "return 1" is sent as $8.
        std::string command =
            "*3\r\n$4\r\nEVAL\r\n$" + std::to_string(script.size()) + "\r\n" + script + "\r\n$1\r\n0\r\n";
        timeval timeout{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::string reply;
        char buffer[256];
        if (write(fd, command.data(), command.size()) == ssize_t(command.size())) {
            ssize_t n = 0;
            // The answer may arrive in pieces; its first line is enough, since a whole number fits
            // there.
            while (reply.find("\r\n") == std::string::npos && (n = read(fd, buffer, sizeof buffer)) > 0) {
                reply.append(buffer, size_t(n));
            }
        }
        // A number comes as ":42" and a line end, which gives 42. Other answers, such as an error,
        // become -1 and are not retried; silence stays kNoAnswer.
        if (reply.size() > 1 && reply[0] == ':') {
            value = std::atoll(reply.c_str() + 1);
        } else if (!reply.empty()) {
            value = -1;
        }
    }
    close(fd);
    return value;
}

void RedisProcess::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // SIGTERM lets Redis shut down in order; SIGKILL follows only if it is still there after
        // five seconds.
        if (!WaitGone(pid_, std::chrono::seconds(5))) {
            Kill();
        }
        pid_ = -1;
    }
}

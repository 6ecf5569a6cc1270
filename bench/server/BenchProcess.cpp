/*
 * Starts the benchmark's helper processes on chosen CPUs, finds out when each is ready, and stops
 * it when its owning object is destroyed. Both classes start their process through the same
 * fork-and-exec helper and end it through the same stop helper, keeping only the pid in between. A
 * general child is ready once its first output line has come through a pipe, and its port is
 * parsed from that line. Redis is given a port up front and is ready once it answers PING.
 */
#include "bench/server/BenchProcess.h"

#include <arpa/inet.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace {

// Binding to port 0 makes the kernel pick an unused port, which getsockname then reads back. The
// socket is closed so that another process can bind the number. Returns 0 when either call fails.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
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

// The child pins itself before the exec, so the parent's CPU mask is untouched and the new program
// inherits the narrowed one. A failed fork returns -1, which StopChild ignores.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<int>& cpus, int out) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        Pin(cpus);
        if (out >= 0) {
            // The copy made by dup2 does not carry close-on-exec, so standard output survives the
            // exec while the pipe's own descriptors are closed by it.
            dup2(out, 1);
        }
        execvp(argv[0], argv.data());
        // Reached only when the exec fails; _exit avoids running the parent's exit handlers and
        // flushing its copied stdio buffers.
        _exit(127);
    }
    return pid;
}

void StopChild(pid_t pid) {
    // kill with 0 or -1 would signal a whole process group or every process within reach.
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGTERM);
    // Allows about 10 seconds (200 waits of 50 ms) for an orderly exit; the blocking waitpid after
    // SIGKILL reaps the child so no zombie stays.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

double Since(BenchClock::time_point start) {
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

std::vector<int> AllowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> cpus;
    for (int i = 0; i < CPU_SETSIZE; ++i) {
        if (CPU_ISSET(i, &set)) {
            cpus.push_back(i);
        }
    }
    return cpus;
}

// Pid 0 means the calling thread. Threads created afterwards inherit the mask, so call this before
// starting them.
void Pin(const std::vector<int>& cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus) {
        CPU_SET(cpu, &set);
    }
    sched_setaffinity(0, sizeof set, &set);
}

BenchChild::BenchChild(const std::vector<std::string>& args, const std::vector<int>& cpus,
                       double waitSeconds) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    auto start = BenchClock::now();
    pid_ = Spawn(args, cpus, out[1]);
    // While the parent held a write end, a child that exits without printing would never produce
    // end-of-file for the read below.
    close(out[1]);
    while (firstLine_.find('\n') == std::string::npos && Since(start) < waitSeconds) {
        pollfd p{out[0], POLLIN, 0};
        // Waits in slices of 100 ms so that the `waitSeconds` limit is checked again even when the
        // child stays silent.
        if (poll(&p, 1, 100) <= 0) {
            continue;
        }
        char c = 0;
        if (read(out[0], &c, 1) != 1) {
            break;
        }
        firstLine_ += c;
    }
    // Its later lines go to a pipe nobody reads: the programs print one more at most.
    startSeconds_ = Since(start);
}

BenchChild::~BenchChild() {
    StopChild(pid_);
}

int BenchChild::Port() const {
    size_t colon = firstLine_.rfind(':');
    return firstLine_.find("listening") != std::string::npos && colon != std::string::npos
               ? std::atoi(firstLine_.c_str() + colon + 1)
               : 0;
}

BenchRedis::BenchRedis(const std::string& folder, int cpu, bool durable) {
    int port = FreePort();
    std::vector<std::string> args = {"redis-server", std::string(BLOCKHOP_SOURCE_ROOT) + "/config/redis.conf",
                                     "--dir",        folder,
                                     "--port",       std::to_string(port),
                                     "--logfile",    "redis.log"};
    if (!durable) {
        args.insert(args.end(), {"--appendonly", "no"});
    }
    pid_ = Spawn(args, {cpu}, -1);
    // A kept board takes a while to load: PING answers only once it has.
    auto start = BenchClock::now();
    while (Since(start) < 300) {
        // Command connects to `port_`, so it is set for each try and cleared after a failed one;
        // Port() therefore stays 0 unless a PING succeeded.
        port_ = port;
        if (Command({"PING"}) == 0) {
            return;
        }
        port_ = 0;
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            // The child has already been reaped, so its pid is dropped and the destructor cannot
            // signal a process that has since received the same number.
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

BenchRedis::~BenchRedis() {
    StopChild(pid_);
}

// Opens a connection for each call. An integer reply is returned as it is, a status such as PONG
// as 0, and an error reply or failed connection as -1.
long long BenchRedis::Command(const std::vector<std::string>& args) const {
    timeval timeout{120, 0};
    redisContext* context = redisConnectWithTimeout("127.0.0.1", port_, timeval{1, 0});
    if (!context || context->err) {
        redisFree(context);
        return -1;
    }
    redisSetTimeout(context, timeout);
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    auto* reply =
        static_cast<redisReply*>(redisCommandArgv(context, int(argv.size()), argv.data(), lengths.data()));
    long long value = -1;
    if (reply && reply->type == REDIS_REPLY_INTEGER) {
        value = reply->integer;
    } else if (reply && reply->type == REDIS_REPLY_STATUS) {
        value = 0;
    } else if (reply && reply->type == REDIS_REPLY_STRING) {
        // INFO's text: the one figure read from it.
        std::string text(reply->str, reply->len);
        size_t at = text.find("used_memory:");
        value = at != std::string::npos ? std::atoll(text.c_str() + at + 12) : 0;
    }
    freeReplyObject(reply);
    redisFree(context);
    return value;
}

long long BenchRedis::UsedMemory() const {
    return Command({"INFO", "memory"});
}

std::pair<double, double> BenchRedis::RankTimes(const std::string& key,
                                                const std::vector<std::string>& members) const {
    redisContext* context = redisConnectWithTimeout("127.0.0.1", port_, timeval{1, 0});
    if (!context || context->err) {
        redisFree(context);
        return {0, 0};
    }
    std::vector<double> times;
    for (const std::string& member : members) {
        auto start = BenchClock::now();
        auto* reply =
            static_cast<redisReply*>(redisCommand(context, "ZREVRANK %s %s", key.c_str(), member.c_str()));
        times.push_back(Since(start));
        freeReplyObject(reply);
    }
    redisFree(context);
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) {
        sum += t;
    }
    // For 20,000 times the index is 19,800; it stays below the size for any list that is not
    // empty.
    return {times.empty() ? 0 : sum / double(times.size()),
            times.empty() ? 0 : times[times.size() * 99 / 100]};
}

#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

using BenchClock = std::chrono::steady_clock;

/// Seconds since `start`, on the wall clock.
double Since(BenchClock::time_point start);
/// The CPUs this process may use, in order.
std::vector<int> AllowedCpus();
/// Keeps this process (and the children it starts from now on) to `cpus`.
void Pin(const std::vector<int>& cpus);

/// A program of the bench's own started as a child pinned to `cpus`, stopped (SIGTERM, then SIGKILL)
/// when this goes. It waits for its first line on standard output (up to `waitSeconds`).
class BenchChild {
public:
    BenchChild(const std::vector<std::string>& args, const std::vector<int>& cpus, double waitSeconds = 30);
    ~BenchChild();
    BenchChild(const BenchChild&) = delete;
    BenchChild& operator=(const BenchChild&) = delete;

    const std::string& FirstLine() const { return firstLine_; }
    /// The port of a server's "listening on http://ADDR:PORT" line, or 0.
    int Port() const;
    /// From the start to the first line.
    double StartSeconds() const { return startSeconds_; }

private:
    pid_t pid_ = -1;
    std::string firstLine_;
    double startSeconds_ = 0;
};

/// A redis-server pinned to `cpu` on a free loopback port, its files in `folder` (kept, so a board
/// seeded once loads again), with the repo's configuration; `durable` false turns the append-only
/// file off (for a board that is only read). Port() is 0 when it did not answer.
class BenchRedis {
public:
    BenchRedis(const std::string& folder, int cpu, bool durable);
    ~BenchRedis();
    BenchRedis(const BenchRedis&) = delete;
    BenchRedis& operator=(const BenchRedis&) = delete;

    int Port() const { return port_; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    /// `INFO memory`'s used_memory, in bytes.
    long long UsedMemory() const;
    /// Runs one command; its integer reply, or -1.
    long long Command(const std::vector<std::string>& args) const;
    /// The mean and the 99th percentile of `ZREVRANK key member` for each member, one connection.
    std::pair<double, double> RankTimes(const std::string& key,
                                        const std::vector<std::string>& members) const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

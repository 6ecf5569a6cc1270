#pragma once

#include <string>

/// A real redis-server with the repo's configuration, started on a free loopback port in a folder of
/// its own (its append-only file lives there, so a restart over the same folder finds everything it
/// acknowledged). The destructor stops it; nothing else on the machine is touched.
class RedisProcess {
public:
    /// Starts it in `folder`; Port() is 0 when it did not answer within ten seconds.
    /// `port` 0 picks a free one; a restart passes the old port so clients find it again.
    explicit RedisProcess(const std::string& folder, int port = 0);
    ~RedisProcess();
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    int Port() const { return port_; }
    /// redis://127.0.0.1:PORT
    std::string Url() const;
    /// SIGKILL, and wait for it to be gone.
    void Kill();
    /// SIGTERM and wait (bounded).
    void Stop();
    /// Runs a Lua script that returns a whole number (e.g. "return redis.call('XLEN', 'bh:verify')")
    /// and gives that number, or -1 when Redis answered something else or nothing within a second.
    long long Eval(const std::string& script) const;

private:
    static constexpr long long kNoAnswer = -2;
    long long EvalOnce(const std::string& script) const;

    int pid_ = -1;
    int port_ = 0;
};

/// A loopback TCP port no one listens on right now.
int FreeLoopbackPort();

#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server {

/// What a worker made of one replay code.
struct VerifyOutcome {
    enum class Kind {
        Valid,    ///< it re-simulates to its claim
        Invalid,  ///< it does not verify: `reason` says why
        Failed,   ///< no answer (the worker hung or died twice): nothing is known about the replay
    };
    Kind kind = Kind::Failed;
    std::string reason;
    uint64_t seed = 0;
    int score = 0;
    int coins = 0;
    uint32_t ticks = 0;
    std::string hash;          ///< the simulated final state, 16 hex digits
    std::string code;          ///< the replay re-encoded: one text per run, however it was sent
    std::vector<int> scores;   ///< every score the run passed through, in order
    double verifySeconds = 0;  ///< the worker's time on it
};

/// Parses one answer line of a worker (see VerifyWorker.h); a line that is not one is Failed.
VerifyOutcome ParseWorkerAnswer(std::string_view line);

struct VerifyPoolSettings {
    std::vector<std::string> command;             ///< the worker program and its arguments
    int workers = 1;                              ///< child processes, each verifying one replay at a time
    size_t queueCapacity = 256;                   ///< jobs waiting; more are refused
    std::chrono::milliseconds jobTimeout{10000};  ///< a worker silent for this long is killed
};

/// Verifies replay codes on a pool of child processes, each owned by a thread of the pool. A job is
/// bounded in time; a worker that hangs or dies is killed and started again, and its job tried once
/// more, then failed. Jobs wait in a bounded queue: Submit refuses when it is full.
class VerifyPool {
public:
    using Done = std::function<void(VerifyOutcome)>;

    explicit VerifyPool(VerifyPoolSettings settings);
    ~VerifyPool();
    VerifyPool(const VerifyPool&) = delete;
    VerifyPool& operator=(const VerifyPool&) = delete;

    /// Queues `code` (one line, no line breaks); `done` is called once, from a pool thread. False, and
    /// `done` never called, when the queue is full.
    bool Submit(std::string code, Done done);
    /// Jobs waiting for a worker.
    size_t QueueDepth() const;
    /// Workers started again after hanging or dying.
    uint64_t Restarts() const;
    int Workers() const { return int(threads_.size()); }

private:
    struct Job {
        std::string code;
        Done done;
    };
    class Worker;
    void Serve(int index);

    VerifyPoolSettings settings_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::atomic<uint64_t> restarts_{0};
    std::vector<std::thread> threads_;
};

}  // namespace server

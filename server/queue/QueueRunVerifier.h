#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/api/RunVerifier.h"
#include "server/store/RedisStorage.h"

namespace server {

class RedisLink;

struct QueueRunVerifierSettings {
    RedisAddress address;
    std::string server;      ///< this server's name: its verdicts come back to a list of that name
    size_t capacity = 4096;  ///< jobs in the stream, from every server; more are refused
    std::chrono::milliseconds wait{8000};   ///< longest a client waits on its verdict; then 503
    const VerifyPool* localPool = nullptr;  ///< this server's own workers, for the gauges (may be null)
};

/// Verifies through the Redis stream: a job goes in (refused when the stream holds `capacity`), any
/// verifier takes it, commits the run and sends back the verdict, which a thread of this server reads
/// and hands to the waiting request. A verdict later than `wait` is given up on (Failed): the run
/// may still be committed, and the client's retry finds it stored.
class QueueRunVerifier : public RunVerifier {
public:
    explicit QueueRunVerifier(QueueRunVerifierSettings settings);
    ~QueueRunVerifier() override;

    bool Submit(RunJob job, Done done) override;
    size_t QueueDepth() const override;
    int Workers() const override;
    uint64_t Restarts() const override;

private:
    struct Waiting {
        Done done;
        std::chrono::steady_clock::time_point deadline;
    };
    void Listen();
    void Answer();
    void Hand(Done done, RunVerdict verdict);

    QueueRunVerifierSettings settings_;
    std::string verdictList_;
    std::atomic<bool> stopping_{false};
    std::atomic<uint64_t> nextJob_{1};
    mutable std::mutex mutex_;
    std::map<uint64_t, Waiting> waiting_;
    std::mutex linksMutex_;
    std::vector<std::unique_ptr<RedisLink>> links_;
    std::mutex answersMutex_;
    std::condition_variable answersWake_;
    std::deque<std::pair<Done, RunVerdict>> answers_;
    std::vector<std::thread> threads_;
};

}  // namespace server

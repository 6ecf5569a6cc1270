#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server/store/RedisStorage.h"
#include "server/verify/VerifyPool.h"

namespace server {

struct StreamVerifierSettings {
    RedisAddress address;
    std::string consumer;  ///< this process's name in the consumer group (its threads add a number)
    int threads = 1;       ///< jobs in hand at once; beyond the pool's workers they wait in its queue
    /// A job a verifier took and has not acknowledged for this long is taken over by another: its
    /// verifier is taken for dead. Longer than a job can take in hand (waiting for a worker, then the
    /// pool's timeout, twice).
    std::chrono::milliseconds claimAfter{30000};
};

/// Takes verification jobs from the Redis stream in the verifiers' consumer group, re-simulates each
/// on `pool`, commits the run to `storage` (idempotent: a job delivered twice stores its run once),
/// then in one script acknowledges the job, removes it and sends the verdict to the server waiting
/// for it. Jobs left by a verifier that died are claimed after `claimAfter`, and the names of its
/// threads then leave the group. A job taken three times and never finished (it kills or hangs its
/// verifier) is failed unverified by the next to claim it. While Redis is away the threads keep
/// trying; a job whose commit failed stays unacknowledged and is claimed again.
class StreamVerifier {
public:
    StreamVerifier(StreamVerifierSettings settings, VerifyPool& pool, Storage& storage);
    /// Stops taking jobs; each thread finishes the one in hand.
    ~StreamVerifier();
    StreamVerifier(const StreamVerifier&) = delete;
    StreamVerifier& operator=(const StreamVerifier&) = delete;

    /// Jobs finished and acknowledged.
    uint64_t Finished() const { return finished_.load(); }

private:
    void Serve(int index);

    StreamVerifierSettings settings_;
    VerifyPool& pool_;
    Storage& storage_;
    std::atomic<bool> stopping_{false};
    std::atomic<uint64_t> finished_{0};
    std::vector<std::thread> threads_;
};

}  // namespace server

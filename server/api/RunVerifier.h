#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "server/store/StorageTypes.h"
#include "server/verify/VerifyPool.h"

namespace server {

/// A run sent to be verified and stored: its replay as sent, its sender, and the server's time when it
/// came, which picks the day and week boards it counts on whoever commits it and however late.
struct RunJob {
    std::string code;
    PlayerId player = 0;
    int64_t now = 0;
};

/// What became of a run: the workers' outcome and, when it verified, what its commit stored.
struct RunVerdict {
    VerifyOutcome outcome;
    SubmitOutcome committed;  ///< meaningful when the outcome is Valid
};

/// Verifies runs and commits those that verify: in this process's worker pool, or through a queue
/// that verifier processes anywhere take jobs from.
class RunVerifier {
public:
    using Done = std::function<void(RunVerdict)>;

    virtual ~RunVerifier() = default;

    /// Takes `job`; `done` is called once, from another thread, once the run is committed, refused or
    /// given up on (Failed, with a reason). False, and `done` never called, when the queue is full;
    /// throws StorageError when the job cannot be queued.
    virtual bool Submit(RunJob job, Done done) = 0;
    /// Jobs this server waits on that no worker has finished.
    virtual size_t QueueDepth() const = 0;
    /// Worker processes of this server.
    virtual int Workers() const = 0;
    /// This server's workers started again after hanging or dying.
    virtual uint64_t Restarts() const = 0;
};

}  // namespace server

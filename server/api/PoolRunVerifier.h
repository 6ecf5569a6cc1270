#pragma once

#include "server/api/RunVerifier.h"
#include "server/store/Storage.h"

namespace server {

/// Verifies on this process's pool of worker processes and commits to `storage` from the pool's
/// threads: the server verifying by itself.
class PoolRunVerifier : public RunVerifier {
public:
    PoolRunVerifier(VerifyPool& pool, Storage& storage) : pool_(pool), storage_(storage) {}

    bool Submit(RunJob job, Done done) override;
    size_t QueueDepth() const override { return pool_.QueueDepth(); }
    int Workers() const override { return pool_.Workers(); }
    uint64_t Restarts() const override { return pool_.Restarts(); }

private:
    VerifyPool& pool_;
    Storage& storage_;
};

}  // namespace server

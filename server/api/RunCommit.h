#pragma once

#include <cstdint>
#include <vector>

#include "server/api/RunVerifier.h"
#include "server/store/Storage.h"

namespace server {

/// The boards a run counts on at `now`: today's, this week's and the all-time score boards, in that
/// order, then today's daily board when it was played on today's daily seed.
std::vector<BoardKey> RunBoards(int64_t now, uint64_t seed);

/// Stores a verified run (`outcome` is Valid) for the job's sender on the boards of the job's time,
/// with the achievements its scores passed. Idempotent: a run already stored changes nothing and comes
/// back as it was. Throws StorageError.
SubmitOutcome CommitRun(Storage& storage, const RunJob& job, const VerifyOutcome& outcome);

}  // namespace server

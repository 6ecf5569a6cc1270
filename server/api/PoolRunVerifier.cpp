/*
 * Passes a run's code to the worker pool and, in the pool's callback, commits a valid outcome
 * before reporting the verdict.
 */
#include "server/api/PoolRunVerifier.h"

#include <iostream>

#include "server/api/RunCommit.h"

namespace server {

bool PoolRunVerifier::Submit(RunJob job, Done done) {
    // Copied because the job itself moves into the callback, which still needs its player and time
    // for the commit.
    std::string code = job.code;
    return pool_.Submit(std::move(code),
                        [this, job = std::move(job), done = std::move(done)](VerifyOutcome outcome) {
                            RunVerdict verdict;
                            verdict.outcome = std::move(outcome);
                            if (verdict.outcome.kind == VerifyOutcome::Kind::Valid) {
                                try {
                                    verdict.committed = CommitRun(storage_, job, verdict.outcome);
                                } catch (const StorageError& e) {
                                    // A storage failure becomes a Failed verdict, so `done` is
                                    // still called and the caller isn't left waiting.
                                    std::cerr << "blockhop-server: " << e.what() << "\n";
                                    verdict.outcome.kind = VerifyOutcome::Kind::Failed;
                                    verdict.outcome.reason = "storage unavailable";
                                }
                            }
                            done(std::move(verdict));
                        });
}

}  // namespace server

/*
 * Builds the stored record of a verified run. What was played comes from the verifier's outcome,
 * while the sender and the time come from the job.
 */
#include "server/api/RunCommit.h"

#include "server/api/DailyCourse.h"
#include "server/api/Periods.h"
#include "server/api/ScoreAchievements.h"
#include "server/auth/Secrets.h"

namespace server {

std::vector<BoardKey> RunBoards(int64_t now, uint64_t seed) {
    std::vector<BoardKey> boards = {{"leaderboard_score", Span::Day, DayPeriod(now)},
                                    {"leaderboard_score", Span::Week, WeekPeriod(now)},
                                    {"leaderboard_score", Span::All, "all"}};
    // The seed must match the day of `now`: a run on yesterday's course that arrives after
    // midnight UTC gets the three score boards but no daily one.
    if (seed == DailySeed(DayPeriod(now))) {
        boards.push_back({"daily", Span::Day, DayPeriod(now)});
    }
    return boards;
}

SubmitOutcome CommitRun(Storage& storage, const RunJob& job, const VerifyOutcome& outcome) {
    RunSubmission submission;
    // The id depends on the code alone, so the same code gives the same id whoever sends it.
    submission.run.id = ContentId(outcome.code);
    submission.run.player = job.player;
    submission.run.code = outcome.code;
    submission.run.seed = outcome.seed;
    submission.run.score = outcome.score;
    submission.run.coins = outcome.coins;
    submission.run.ticks = outcome.ticks;
    submission.run.hash = outcome.hash;
    submission.boards = RunBoards(job.now, outcome.seed);
    submission.achievements = AchievementsPassed(outcome.scores);
    return storage.SubmitRun(submission, job.now);
}

}  // namespace server

/*
 * Drives the verification pool with small shell scripts in place of real workers, so that answers,
 * hangs, deaths and slow jobs can be produced on demand. A test submits a code, the pool passes it
 * as a line to a child's input, and the line the child prints comes back to the callback as an
 * outcome. The restart count shows whether the pool had to replace a worker on the way.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "server/verify/VerifyPool.h"
#include "tests/support/UniqueTempFolder.h"

using server::VerifyOutcome;
using server::VerifyPool;
using server::VerifyPoolSettings;

namespace {

// A worker of a few shell lines: a real child process speaking the worker's line protocol.
VerifyPoolSettings Shell(const std::string& script, int workers = 1, size_t queue = 16,
                         int timeoutMs = 5000) {
    // The defaults give one worker, room for 16 waiting jobs and five seconds per job; tests
    // override just the limit they are about.
    VerifyPoolSettings settings;
    settings.command = {"/bin/sh", "-c", script};
    settings.workers = workers;
    settings.queueCapacity = queue;
    settings.jobTimeout = std::chrono::milliseconds(timeoutMs);
    return settings;
}

// The seed is the largest unsigned 64-bit value, to show that it is parsed without loss. The "C$l"
// in the code field is a placeholder that the first test's script fills with the line it read.
const char* kValidAnswer =
    R"({"valid":true,"seed":18446744073709551615,"score":12,"coins":2,"ticks":900,"hash":"00ff00ff00ff00ff","code":"C$l","scores":[1,4,5]})";

// Turns the callback into a return value by blocking on a future. Twenty seconds leaves room for
// two tries at the default limit of five seconds each.
VerifyOutcome Verify(VerifyPool& pool, const std::string& code) {
    std::promise<VerifyOutcome> answer;
    auto future = answer.get_future();
    EXPECT_TRUE(pool.Submit(code, [&](VerifyOutcome outcome) { answer.set_value(outcome); }));
    EXPECT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    return future.get();
}

}  // namespace

TEST(VerifyPool, ReadsEachAnswerLineOfItsWorkers) {
    // Single quotes keep $l literal in the echoed answer. In the sed expression the escaped $l is
    // the text to find and the plain one is the line just read, so "abc" comes back as "Cabc".
    // Both workers run the same loop, so it does not matter which one gets a job.
    VerifyPool pool(
        Shell(std::string(
                  "while read l; do if [ \"$l\" = bad ]; then echo '{\"valid\":false,\"reason\":\"r\"}'; ") +
                  "else echo '" + kValidAnswer + "' | sed \"s/C\\$l/C$l/\"; fi; done",
              2));
    VerifyOutcome valid = Verify(pool, "abc");
    EXPECT_EQ(valid.kind, VerifyOutcome::Kind::Valid);
    EXPECT_EQ(valid.seed, 18446744073709551615ull);
    EXPECT_EQ(valid.score, 12);
    EXPECT_EQ(valid.coins, 2);
    EXPECT_EQ(valid.ticks, 900u);
    EXPECT_EQ(valid.hash, "00ff00ff00ff00ff");
    EXPECT_EQ(valid.code, "Cabc");
    EXPECT_EQ(valid.scores, (std::vector<int>{1, 4, 5}));
    VerifyOutcome invalid = Verify(pool, "bad");
    EXPECT_EQ(invalid.kind, VerifyOutcome::Kind::Invalid);
    EXPECT_EQ(invalid.reason, "r");
    // A verdict of invalid is still a proper answer, so it must not cost the worker its process.
    EXPECT_EQ(pool.Restarts(), 0u);
}

TEST(VerifyPool, TakesAnAnswerThatIsNotOneForAFailure) {
    struct Case {
        const char* line;
        VerifyOutcome::Kind kind;
    };
    // An answer that claims to be valid must carry a full result, and a seed of -1 is out of range
    // for an unsigned value. A bare "valid":false is enough for Invalid, even with no reason
    // given.
    const Case cases[] = {
        {"not json", VerifyOutcome::Kind::Failed},
        {R"({"valid":true})", VerifyOutcome::Kind::Failed},  // no result
        {R"({"valid":true,"seed":-1,"score":1,"coins":0,"ticks":1,"hash":"x","code":"c","scores":[]})",
         VerifyOutcome::Kind::Failed},
        {R"({"valid":false})", VerifyOutcome::Kind::Invalid},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(server::ParseWorkerAnswer(c.line).kind, c.kind) << c.line;
    }
}

// A worker that answers nothing until long after the test's own time limit (tests/TestTimeouts.cmake):
// only the pool's kill ends the job in time.
TEST(VerifyPool, KillsAHungWorkerAndFailsTheJobAfterOneRetry) {
    // The limit is 200 ms per try, so the job fails after roughly 400 ms although the script would
    // sleep for 90 seconds.
    VerifyPool pool(Shell("read l; sleep 90", 1, 16, 200));
    std::promise<VerifyOutcome> answer;
    auto future = answer.get_future();
    ASSERT_TRUE(pool.Submit("abc", [&](VerifyOutcome outcome) { answer.set_value(outcome); }));
    const VerifyOutcome outcome = future.get();
    EXPECT_EQ(outcome.kind, VerifyOutcome::Kind::Failed);
    EXPECT_EQ(outcome.reason, "verification failed");
    // The worker is replaced after the second timeout as well as the first, which makes two
    // restarts for one failed job.
    EXPECT_EQ(pool.Restarts(), 2u);  // tried twice, each bounded
}

TEST(VerifyPool, RetriesOnceOnAWorkerThatDied) {
    std::filesystem::path folder = UniqueTempFolder("pool_");
    // The marker is a file because it has to outlive the first worker: its successor runs the same
    // script and can tell only from the disk that it is not the first.
    std::string marker = (folder / "died").string();
    // The first worker dies on its first job; the one started after it answers.
    VerifyPool pool(Shell("if [ ! -e " + marker + " ]; then touch " + marker + "; read l; exit 1; fi; " +
                          "while read l; do echo '{\"valid\":false,\"reason\":\"second\"}'; done"));
    VerifyOutcome outcome = Verify(pool, "abc");
    EXPECT_EQ(outcome.kind, VerifyOutcome::Kind::Invalid);
    EXPECT_EQ(outcome.reason, "second");
    EXPECT_EQ(pool.Restarts(), 1u);
    std::filesystem::remove_all(folder);
}

TEST(VerifyPool, RefusesJobsPastItsQueue) {
    // The worker holds its first job for two seconds, long enough for the queue of two to be
    // filled behind it, and answers later jobs at once.
    VerifyPool pool(
        Shell("read l; sleep 2; echo '{\"valid\":false,\"reason\":\"slow\"}'; while read l; do echo "
              "'{\"valid\":false,\"reason\":\"r\"}'; done",
              1, 2));
    // The count is atomic because callbacks raise it while this thread is polling it.
    std::atomic<int> answered{0};
    auto done = [&](VerifyOutcome) { ++answered; };
    ASSERT_TRUE(pool.Submit("1", done));
    // The first is taken by the worker: two more fit in the queue, the next does not.
    for (int i = 0; i < 100 && pool.QueueDepth() != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(pool.Submit("2", done));
    EXPECT_TRUE(pool.Submit("3", done));
    EXPECT_EQ(pool.QueueDepth(), 2u);
    EXPECT_FALSE(pool.Submit("4", done));
    // Allows up to five seconds, which covers the two-second first job. The total stays at 3
    // because the refused job's callback is not run.
    for (int i = 0; i < 500 && answered < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(answered, 3);
}

/*
 * Checks that parallel loops, background jobs and thread priorities behave when threads are forced
 * off. The work then has to run on the calling thread and be finished when the call returns, and a
 * request for a lower priority is declined. Each test starts from reset static state with the
 * switch turned on.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/StaticState.h"
#include "platform/system/Threads.h"
#include "platform/tasks/BackgroundJobs.h"
#include "platform/tasks/ParallelFor.h"
#include "platform/tasks/ThreadPriority.h"
#include "tests/platform/system/ThreadCount.h"

namespace engine::testing {
namespace {

class NoThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        StaticState::ResetAll();
        ForceNoThreads(true);
    }
    void TearDown() override { StaticState::ResetAll(); }
};

TEST_F(NoThreadsTest, ParallelForRunsEveryIndexInOrderOnTheCallingThread) {
    const std::thread::id caller = std::this_thread::get_id();
    const int threadsBefore = ThreadsOfThisProcess();
    std::vector<int> order;
    bool elsewhere = false;
    bool otherWorker = false;
    int threadsDuring = 0;
    // One worker is the answer whatever number is asked for, so the loop below, which asks for 8,
    // may only hand out worker index 0.
    EXPECT_EQ(WorkerCount(8), 1);
    EXPECT_EQ(WorkerCount(0), 1);
    ParallelFor(40, 8, [&](int index, int worker) {
        order.push_back(index);
        elsewhere |= std::this_thread::get_id() != caller;
        otherWorker |= worker != 0;
        // Counted inside the loop, because a helper thread could already be gone by the time
        // ParallelFor returns.
        threadsDuring = std::max(threadsDuring, ThreadsOfThisProcess());
    });
    ASSERT_EQ(order.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
    EXPECT_FALSE(elsewhere);
    EXPECT_FALSE(otherWorker);
    EXPECT_EQ(threadsDuring, threadsBefore);
}

TEST_F(NoThreadsTest, ABackgroundJobRunsOnTheCallingThreadBeforeStartReturns) {
    const std::thread::id caller = std::this_thread::get_id();
    bool ran = false;
    bool elsewhere = false;
    BackgroundJobs::Start([&] {
        ran = true;
        elsewhere = std::this_thread::get_id() != caller;
    });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(BackgroundJobs::Running(), 0);
}

TEST_F(NoThreadsTest, APriorityLeavesTheMainThreadAsItWas) {
    errno = 0;
    // On Linux the nice value belongs to a single thread, so the thread id is passed here instead
    // of the process id.
    const int before = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    for (ThreadPriority priority : {ThreadPriority::Lowest, ThreadPriority::BelowNormal}) {
        // False tells the caller that nothing was changed; the next line confirms it by the nice
        // value itself.
        EXPECT_FALSE(SetCurrentThreadPriority(priority));
        EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), before);
    }
}

}  // namespace
}  // namespace engine::testing

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/IdleWork.h"

namespace engine {
namespace {

// A task of `steps` steps that writes "<name><step>" into `log` at each.
IdleWork::Step Counted(std::vector<std::string>& log, std::string name, int steps) {
    return [&log, name, steps, done = 0]() mutable {
        log.push_back(name + std::to_string(++done));
        return done < steps;
    };
}

TEST(IdleWorkTest, TasksRunAStepAtATimeInTheOrderQueuedEachToItsEnd) {
    std::vector<std::string> log;
    IdleWork work;
    EXPECT_FALSE(work.RunStep()) << "nothing to do";
    int a = 0;
    int b = 0;
    work.Add(&a, Counted(log, "a", 3));
    work.Add(&b, Counted(log, "b", 2));
    EXPECT_TRUE(work.RunStep());
    EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
    while (work.RunStep()) {
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "a3", "b1", "b2"}));
    EXPECT_TRUE(work.Empty());
}

TEST(IdleWorkTest, ACancelledOwnersTasksNeverRunAgainEvenFromTheirOwnStep) {
    std::vector<std::string> log;
    IdleWork work;
    int a = 0;
    int b = 0;
    work.Add(&a, Counted(log, "a", 5));
    work.Add(&b, Counted(log, "b", 1));
    work.Add(&a, Counted(log, "c", 5));
    work.RunStep();
    work.Cancel(&a);
    while (work.RunStep()) {
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));

    // A step that ends its owner's work (an object destroyed by what the step did) is not run again.
    log.clear();
    work.Add(&a, [&] {
        log.push_back("self");
        work.Cancel(&a);
        return true;
    });
    work.Add(&b, Counted(log, "b", 1));
    while (work.RunStep()) {
    }
    EXPECT_EQ(log, (std::vector<std::string>{"self", "b1"}));
}

}  // namespace
}  // namespace engine

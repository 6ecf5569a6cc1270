/*
 * Checks that ForceNoThreads switches HasThreads off and on, and that StaticState::ResetAll also
 * undoes it, so a forced value cannot leak into later tests.
 */
#include <gtest/gtest.h>

#include "platform/core/StaticState.h"
#include "platform/system/Threads.h"

namespace engine {
namespace {

TEST(ThreadsTest, TheDesktopHasThreadsUntilATestTakesThemAwayAndResetGivesThemBack) {
    StaticState::ResetAll();
    EXPECT_TRUE(HasThreads());
    ForceNoThreads(true);
    EXPECT_FALSE(HasThreads());
    ForceNoThreads(false);
    EXPECT_TRUE(HasThreads());
    ForceNoThreads(true);
    StaticState::ResetAll();
    EXPECT_TRUE(HasThreads());
}

}  // namespace
}  // namespace engine

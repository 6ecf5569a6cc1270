// Linked into every test program: each test begins where the process began, whatever the one
// before it installed (seams, single instances, static events and flags).
#include <gtest/gtest.h>

#include "platform/core/StaticState.h"

namespace {

class ResetStaticState : public ::testing::EmptyTestEventListener {
    // Runs after the fixture is destroyed, so its members are gone before anything points back at them.
    void OnTestEnd(const ::testing::TestInfo&) override { engine::StaticState::ResetAll(); }
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetStaticState);
    return true;
}();

}  // namespace

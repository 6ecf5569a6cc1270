/*
 * Checks that a runtime's system lookup by type follows each add and remove at once, and that a
 * system registered as a derived type is also found by its base.
 */
#include "platform/core/RuntimeSystem.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace {

class First : public engine::RuntimeSystem {};
class Second : public engine::RuntimeSystem {};
class SecondKind : public Second {};

class SystemLookupTest : public CoreTest {};

TEST_F(SystemLookupTest, ALookupFollowsTheSystemsAsTheyComeAndGo) {
    First first;
    SecondKind second;
    EXPECT_EQ(runtime.GetSystem<First>(), nullptr);
    runtime.AddSystem(&first);
    EXPECT_EQ(runtime.GetSystem<First>(), &first);
    // This miss comes before the matching system is added, so a remembered null would fail the
    // lookup after AddSystem.
    EXPECT_EQ(runtime.GetSystem<Second>(), nullptr);
    runtime.AddSystem(&second);
    EXPECT_EQ(runtime.GetSystem<Second>(), &second);  // found as its base
    EXPECT_EQ(runtime.GetSystem<SecondKind>(), &second);
    EXPECT_EQ(runtime.GetSystem<First>(), &first);
    runtime.RemoveSystem(&first);
    EXPECT_EQ(runtime.GetSystem<First>(), nullptr);
    EXPECT_EQ(runtime.GetSystem<Second>(), &second);
    runtime.RemoveSystem(&second);
    EXPECT_EQ(runtime.GetSystem<Second>(), nullptr);
}

}  // namespace

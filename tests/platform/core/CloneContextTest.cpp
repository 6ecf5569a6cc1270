#include <thread>

#include <gtest/gtest.h>

#include "platform/core/Object.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace {

struct CountingContext final : engine::CloneContext {
    int recorded = 0;
    void Record(engine::RefBase*) override { ++recorded; }
};

using CloneContextTest = CoreTest;

// A clone is made on one thread: a reference that another thread copies meanwhile (a service's worker
// handing a callback on) is none of the clone's.
TEST_F(CloneContextTest, OnlyTheCloningThreadsCopiesAreRecorded) {
    const engine::Ref<engine::GameObject> target(runtime.CreateObject("Target"));
    CountingContext context;
    engine::CloneContext::SetActive(&context);
    std::thread([&target] {
        const engine::Ref<engine::GameObject> elsewhere(target);
        EXPECT_TRUE(elsewhere);
    }).join();
    const engine::Ref<engine::GameObject> here(target);
    engine::CloneContext::SetActive(nullptr);
    EXPECT_EQ(context.recorded, 1);
}

}  // namespace

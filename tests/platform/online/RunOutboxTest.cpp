#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/online/RunOutbox.h"
#include "tests/support/UniqueTempFolder.h"

namespace {

std::vector<std::string> Waiting(engine::RunOutbox& outbox) {
    std::vector<std::string> codes;
    while (std::optional<engine::RunOutbox::Item> item = outbox.Oldest()) {
        codes.push_back(item->code);
        outbox.Delivered(item->id);
    }
    return codes;
}

// A run is sent once however often it is queued: while it waits, after it was delivered, and after the
// game starts again; until the server no longer knows the device.
TEST(RunOutbox, ARunIsQueuedOnceWhetherWaitingOrDelivered) {
    const std::string path = (UniqueTempFolder("outbox") / "outbox.db").string();
    std::string reason;
    auto outbox = engine::RunOutbox::Open(path, reason);
    ASSERT_TRUE(outbox) << reason;
    ASSERT_TRUE(outbox->Add("best"));
    ASSERT_TRUE(outbox->Add("other"));
    ASSERT_TRUE(outbox->Add("best"));
    EXPECT_EQ(outbox->Count(), 2);
    EXPECT_EQ(Waiting(*outbox), (std::vector<std::string>{"best", "other"}));

    ASSERT_TRUE(outbox->Add("best"));
    EXPECT_EQ(outbox->Count(), 0) << "delivered already";
    outbox.reset();
    outbox = engine::RunOutbox::Open(path, reason);
    ASSERT_TRUE(outbox) << reason;
    ASSERT_TRUE(outbox->Add("other"));
    ASSERT_TRUE(outbox->Add("new"));
    EXPECT_EQ(Waiting(*outbox), (std::vector<std::string>{"new"})) << "remembered by the next launch";

    outbox->ForgetDelivered();
    ASSERT_TRUE(outbox->Add("best"));
    EXPECT_EQ(Waiting(*outbox), (std::vector<std::string>{"best"}));
}

}  // namespace

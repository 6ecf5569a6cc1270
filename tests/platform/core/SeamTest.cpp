/*
 * Checks that a seam hands out its default service until another is installed, and that both ways
 * of undoing the installation bring the default back.
 */
#include <gtest/gtest.h>

#include "platform/core/Seam.h"
#include "platform/core/StaticState.h"

namespace {

struct Service {
    int id = 0;
};

Service& Built() {
    static Service built{1};
    return built;
}

engine::Seam<Service> seam{&Built};

TEST(SeamTest, TheInstalledServiceStandsInForTheDefaultUntilResetOrUninstalled) {
    Service installed{2};
    const struct {
        void (*undo)();
    } ways[] = {
        {[] { seam.Use(nullptr); }},
        {[] { engine::StaticState::ResetAll(); }},
    };
    // The second round finds the default again only if the first undo worked.
    for (const auto& way : ways) {
        EXPECT_EQ(seam.Current().id, 1);
        seam.Use(&installed);
        EXPECT_EQ(&seam.Current(), &installed);
        way.undo();
        EXPECT_EQ(&seam.Current(), &Built());
    }
}

}  // namespace

/*
 * Feeds made-up frame times to the resolution scaler and checks the scale it settles on. Each test
 * drives one object through a chain of phases, so every expectation depends on the frames fed
 * before it and the phases can't be reordered.
 */
#include <gtest/gtest.h>

#include "platform/render/DynamicResolution.h"

namespace engine {
namespace {

constexpr double kBudget = 1.0 / 60.0;
const glm::ivec2 kLaptop{540, 960};
const glm::ivec2 kPhoneAtRatio3{1170, 2532};

void Frames(DynamicResolution& resolution, int count, double seconds, glm::ivec2 window = kLaptop) {
    for (int i = 0; i < count; ++i) {
        resolution.AddFrame(seconds, window);
    }
}

TEST(DynamicResolutionTest, SlowFramesLowerTheScaleInStepsDownToItsFloorAndFastOnesRaiseItBack) {
    DynamicResolution resolution;
    Frames(resolution, 200, kBudget * 0.9);
    EXPECT_EQ(resolution.Scale(), 1.0f) << "frames inside the budget keep the full size";
    // Twenty frames at twice the budget are enough for one step down, from 1.0 to 0.9.
    Frames(resolution, 20, kBudget * 2.0);
    EXPECT_NEAR(resolution.Scale(), 0.9f, 1e-5);
    Frames(resolution, 400, kBudget * 2.0);
    EXPECT_NEAR(resolution.Scale(), 0.5f, 1e-5) << "never below the floor";
    // A few slow frames in a window are a hitch, not a slow device.
    Frames(resolution, 15, kBudget * 0.5);
    Frames(resolution, 5, kBudget * 3.0);
    EXPECT_NEAR(resolution.Scale(), 0.5f, 1e-5);
    // Going up is slower than going down: 80 fast frames, four windows of 20, gain only 0.05.
    Frames(resolution, 80, kBudget * 0.5);
    EXPECT_NEAR(resolution.Scale(), 0.55f, 1e-5) << "up by a small step after four fast windows";
    Frames(resolution, 2000, kBudget * 0.5);
    EXPECT_EQ(resolution.Scale(), 1.0f);
}

TEST(DynamicResolutionTest, APhoneScreenIsCappedToThePixelCountAndAFixedScaleHolds) {
    DynamicResolution resolution;
    resolution.FitWindow(kPhoneAtRatio3);
    const float cap = resolution.Scale();
    EXPECT_LT(cap, 0.9f);
    // The cap limits the pixel count, not a side: 1170 * 2532 is about 2.96 million, so 2.2
    // million pixels need a scale of about sqrt(0.743) = 0.862.
    EXPECT_NEAR(cap * cap * 1170.0f * 2532.0f, 2.2e6f, 2e4f);
    Frames(resolution, 2000, kBudget * 0.3, kPhoneAtRatio3);
    EXPECT_EQ(resolution.Scale(), cap) << "fast frames never go over the cap";
    // A fixed scale overrides both the cap and the slow frames that follow, until Fix(0) hands
    // control back to adapting.
    resolution.Fix(1.0f);
    Frames(resolution, 200, kBudget * 3.0, kPhoneAtRatio3);
    resolution.FitWindow(kPhoneAtRatio3);
    EXPECT_EQ(resolution.Scale(), 1.0f);
    resolution.Fix(0.0f);
    Frames(resolution, 20, kBudget * 3.0, kPhoneAtRatio3);
    EXPECT_NEAR(resolution.Scale(), cap - 0.1f, 1e-5) << "adapting again starts from the cap";
}

}  // namespace
}  // namespace engine

/*
 * Pins two colour conversions to known values: HSV to RGB around the colour wheel, and sRGB
 * decoding at its ends, middle and straight start. Both tests compare through one helper that
 * allows 1e-5 per channel and prints the case's name on a mismatch.
 */
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/render/ColorRamp.h"

namespace engine {
namespace {

void ExpectColor(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
}

// Hue is a fraction of a turn, so 1 + 2/6 must give the same green as 2/6. In the pastel case the
// lower channels are v * (1 - s) = 0.8 * 0.5 = 0.4.
TEST(ColorRampTest, HsvToRgbMatchesTheColourWheel) {
    const struct {
        const char* name;
        float h, s, v;
        glm::vec3 rgb;
    } cases[] = {
        {"red", 0.0f, 1.0f, 1.0f, {1, 0, 0}},
        {"yellow", 1.0f / 6, 1.0f, 1.0f, {1, 1, 0}},
        {"green", 2.0f / 6, 1.0f, 1.0f, {0, 1, 0}},
        {"cyan", 3.0f / 6, 1.0f, 1.0f, {0, 1, 1}},
        {"blue", 4.0f / 6, 1.0f, 1.0f, {0, 0, 1}},
        {"magenta", 5.0f / 6, 1.0f, 1.0f, {1, 0, 1}},
        {"orange", 1.0f / 12, 1.0f, 1.0f, {1, 0.5f, 0}},
        {"wraps past one turn", 1.0f + 2.0f / 6, 1.0f, 1.0f, {0, 1, 0}},
        {"wraps below zero", -1.0f / 6, 1.0f, 1.0f, {1, 0, 1}},
        {"grey ignores hue", 0.37f, 0.0f, 0.5f, {0.5f, 0.5f, 0.5f}},
        {"pastel", 0.0f, 0.5f, 0.8f, {0.8f, 0.4f, 0.4f}},
        {"black", 0.6f, 1.0f, 0.0f, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        ExpectColor(HsvToRgb(c.h, c.s, c.v), c.rgb, c.name);
    }
}

TEST(ColorRampTest, SrgbToLinearFollowsTheStandardCurve) {
    ExpectColor(SrgbToLinear({0, 1, 0.5f}), {0, 1, 0.21404114f}, "ends and middle");
    // 0.04 lies below the curve's 0.04045 threshold, where the value is divided by 12.92 instead
    // of raised to a power.
    ExpectColor(SrgbToLinear(glm::vec3(0.04f)), glm::vec3(0.04f / 12.92f), "linear toe");
}

}  // namespace
}  // namespace engine

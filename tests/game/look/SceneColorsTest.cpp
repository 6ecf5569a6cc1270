/*
 * Checks the slider and sky colour functions by their results, not by fixed values. Slider colours
 * are turned into hues by HueOf and compared by HueStep, so every neighbouring pair must differ by
 * the same signed step as the first. The sky is sampled along the height for small steps and a
 * visible gradient.
 */
#include "game/look/SceneColors.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace {

/// Hue in turns of a linear colour, read back through the sRGB curve.
float HueOf(const glm::vec4& linear) {
    glm::vec3 c;
    for (int i = 0; i < 3; ++i) {
        c[i] =
            linear[i] <= 0.0031308f ? linear[i] * 12.92f : 1.055f * std::pow(linear[i], 1.0f / 2.4f) - 0.055f;
    }
    const float high = std::max(c.r, std::max(c.g, c.b));
    const float low = std::min(c.r, std::min(c.g, c.b));
    const float d = high - low;
    float h = 0.0f;
    if (high == c.r) {
        // Adding 6 before fmod keeps the result in 0 to 6: -0.5 becomes 5.5, while 0.5 becomes 6.5
        // and wraps back to 0.5.
        h = std::fmod((c.g - c.b) / d + 6.0f, 6.0f);
    } else if (high == c.g) {
        h = (c.b - c.r) / d + 2.0f;
    } else {
        h = (c.r - c.g) / d + 4.0f;
    }
    return h / 6.0f;
}

// Signed shortest way round the hue circle: from 0.95 to 0.02, d is -0.93, which rounds to -1 and
// gives 0.07.
float HueStep(float from, float to) {
    const float d = to - from;
    return d - std::round(d);
}

TEST(SceneColorsTest, SliderColoursArePastelOpaqueAndDriftEvenlyInHue) {
    const float firstStep = HueStep(HueOf(SliderColor(0)), HueOf(SliderColor(1)));
    EXPECT_GT(std::abs(firstStep), 0.01f);
    EXPECT_LT(std::abs(firstStep), 0.08f);
    for (int i = -50; i < 200; ++i) {
        const glm::vec4 c = SliderColor(i);
        EXPECT_EQ(c.a, 1.0f);
        const float high = std::max(c.r, std::max(c.g, c.b));
        const float low = std::min(c.r, std::min(c.g, c.b));
        EXPECT_GT(high, 0.6f) << i << ": bright";
        EXPECT_GT(low, 0.08f) << i << ": pastel, never fully saturated";
        EXPECT_GT(high - low, 0.3f) << i << ": clearly coloured";
        EXPECT_NEAR(HueStep(HueOf(c), HueOf(SliderColor(i + 1))), firstStep, 2e-3f) << i;
    }
}

TEST(SceneColorsTest, SkyShiftsSmoothlyAndNoticeablyAsTheStackClimbs) {
    for (float h = 0.0f; h < 600.0f; h += 0.5f) {
        const SkyGradient a = SkyColors(h);
        const SkyGradient b = SkyColors(h + 0.5f);
        EXPECT_LT(glm::distance(a.top, b.top), 0.02f) << h;
        EXPECT_LT(glm::distance(a.bottom, b.bottom), 0.02f) << h;
        EXPECT_GT(glm::distance(a.top, a.bottom), 0.1f) << h << ": a visible gradient";
    }
    // The small steps above would also pass for a sky that never changes, so this asks for a real
    // shift.
    EXPECT_GT(glm::distance(SkyColors(0.0f).top, SkyColors(60.0f).top), 0.1f);
}

}  // namespace

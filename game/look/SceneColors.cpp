#include "game/look/SceneColors.h"

#include <cmath>

#include "platform/render/ColorRamp.h"

using engine::HsvToRgb;
using engine::SrgbToLinear;

namespace {
// About 13 degrees of hue per block: neighbours read as one family, 27 blocks make a full circle.
constexpr float kSliderHueStep = 0.037f;
constexpr float kSliderStartHue = 0.55f;
// One full turn of the sky's hue every 300 units of height.
constexpr float kSkyHuePerUnit = 1.0f / 300.0f;
constexpr float kSkyStartHue = 0.58f;
}  // namespace

glm::vec4 SliderColor(int index) {
    const float i = static_cast<float>(index);
    const float hue = kSliderStartHue + i * kSliderHueStep;
    // A slow breathing of saturation keeps long runs from looking mechanical.
    const float saturation = 0.52f + 0.08f * std::sin(i * 0.45f);
    return glm::vec4(SrgbToLinear(HsvToRgb(hue, saturation, 0.96f)), 1.0f);
}

SkyGradient SkyColors(float height) {
    const float hue = kSkyStartHue + height * kSkyHuePerUnit;
    return {SrgbToLinear(HsvToRgb(hue, 0.42f, 0.88f)), SrgbToLinear(HsvToRgb(hue + 0.09f, 0.22f, 0.98f))};
}

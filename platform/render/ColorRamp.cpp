#include "platform/render/ColorRamp.h"

#include <cmath>

#include <glm/common.hpp>

namespace engine {

namespace {

// About 13 degrees of hue per block: neighbours read as one family, 27 blocks make a full circle.
constexpr float kSliderHueStep = 0.037f;
constexpr float kSliderStartHue = 0.55f;
// One full turn of the sky's hue every 300 units of height.
constexpr float kSkyHuePerUnit = 1.0f / 300.0f;
constexpr float kSkyStartHue = 0.58f;

float Turns(float h) {
    return h - std::floor(h);
}

}  // namespace

glm::vec3 HsvToRgb(float h, float s, float v) {
    const float sector = Turns(h) * 6.0f;
    // Each channel is a clamped triangle wave over the six hue sectors, shifted by two sectors per channel.
    const glm::vec3 k = glm::mod(glm::vec3(5.0f, 3.0f, 1.0f) + glm::vec3(sector), 6.0f);
    const glm::vec3 wave = glm::clamp(glm::min(k, glm::vec3(4.0f) - k), 0.0f, 1.0f);
    return v - v * s * wave;
}

glm::vec3 SrgbToLinear(const glm::vec3& srgb) {
    glm::vec3 linear;
    for (int i = 0; i < 3; ++i) {
        const float c = srgb[i];
        linear[i] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    }
    return linear;
}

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

}  // namespace engine

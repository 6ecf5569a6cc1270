#include "platform/render/ColorRamp.h"

#include <cmath>

#include <glm/common.hpp>

namespace engine {

namespace {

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

}  // namespace engine

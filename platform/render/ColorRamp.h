#pragma once

#include <glm/vec3.hpp>

namespace engine {

/// HSV to RGB without any gamma change. Hue in turns (0..1, wraps), saturation and value 0..1.
glm::vec3 HsvToRgb(float h, float s, float v);

/// sRGB-encoded colour (what a colour picker shows) to linear, the space the renderer works in.
glm::vec3 SrgbToLinear(const glm::vec3& srgb);

}  // namespace engine

#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// Top and bottom colours of the sky, linear RGB.
struct SkyGradient {
    glm::vec3 top;
    glm::vec3 bottom;
};

/// HSV to RGB without any gamma change. Hue in turns (0..1, wraps), saturation and value 0..1.
glm::vec3 HsvToRgb(float h, float s, float v);

/// sRGB-encoded colour (what a colour picker shows) to linear, the space the renderer works in.
glm::vec3 SrgbToLinear(const glm::vec3& srgb);

/// Linear, opaque pastel colour of the index-th block; hue drifts by a small fixed step per block.
glm::vec4 SliderColor(int index);

/// Sky colours at a stack height in world units; they shift slowly and smoothly as the stack climbs.
SkyGradient SkyColors(float height);

}  // namespace engine

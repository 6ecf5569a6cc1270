#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

/// Top and bottom colours of the sky, linear RGB.
struct SkyGradient {
    glm::vec3 top;
    glm::vec3 bottom;
};

/// Linear, opaque pastel colour of the index-th block; hue drifts by a small fixed step per block.
glm::vec4 SliderColor(int index);

/// Sky colours at a stack height in world units; they shift slowly and smoothly as the stack climbs.
SkyGradient SkyColors(float height);

#pragma once

#include <cstdint>

#include <glm/vec4.hpp>

namespace engine {

/// An sRGB colour with straight (not premultiplied) alpha, each channel 0..1.
using Color = glm::vec4;

/// A colour from 0xRRGGBB, as design tools write it.
constexpr Color ColorFromHex(std::uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}

}  // namespace engine

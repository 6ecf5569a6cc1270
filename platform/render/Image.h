#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// 8-bit RGBA pixels, top row first, rows packed without padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    /// Pointer to pixel (x, y), y counted from the top row.
    const std::uint8_t* At(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

}  // namespace engine

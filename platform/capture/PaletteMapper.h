#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// One palette colour.
struct PaletteColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

/// Maps pixels onto a fixed palette of up to 256 colours: the nearest colour (squared RGB
/// distance, ties to the lower index) with Floyd–Steinberg error diffusion at a given strength.
/// Deterministic, and cheap to copy: each thread keeps its own (the nearest-colour cache is not
/// shared).
class PaletteMapper {
public:
    /// `dither`: the share of each pixel's error passed on to its neighbours (0: none, 1: all).
    PaletteMapper(const std::vector<PaletteColor>& palette, float dither);

    /// The index of the colour nearest to (r, g, b).
    std::uint8_t Nearest(int r, int g, int b);
    /// Maps a `width` × `height` block of RGBA pixels (rows `stride` pixels apart) into indices
    /// (rows `outStride` apart), diffusing the error within the block.
    void MapBlock(const std::uint8_t* rgba, int stride, int width, int height, std::uint8_t* out,
                  int outStride);

private:
    struct Entry {
        int r;
        int g;
        int b;
        std::uint8_t index;
    };
    std::uint8_t Search(int r, int g, int b) const;

    std::vector<PaletteColor> palette_;
    /// By green, the channel the search walks out from.
    std::vector<Entry> byGreen_;
    float dither_;
    std::vector<std::uint32_t> cacheKeys_;
    std::vector<std::uint8_t> cacheIndices_;
    std::vector<float> errors_;
};

}  // namespace engine

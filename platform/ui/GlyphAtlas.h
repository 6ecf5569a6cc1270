#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Rect.h"

namespace engine {

/// One single-channel texture that holds the signed-distance glyphs of every font. Packed
/// bottom-left along a skyline; never grows, so atlas coordinates stay valid.
class GlyphAtlas {
public:
    explicit GlyphAtlas(int width = 2048, int height = 2048);

    /// Reserves a w × h pixel block with a one-pixel gap around it; false when the atlas is full.
    bool Allocate(int w, int h, Rect& placed);
    /// Copies `pixels` (w × h, rows packed) into the block at (x, y).
    void Write(int x, int y, int w, int h, const std::uint8_t* pixels);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    /// Rises with every write; a renderer uploads when it differs from what it last saw.
    std::uint64_t Version() const { return version_; }
    /// The rows written since the last `TakeDirtyRows` (first row, row count; count 0 when clean),
    /// so the renderer uploads only those.
    void TakeDirtyRows(int& first, int& count);
    /// Forgets every glyph (fonts are reloaded).
    void Clear();

private:
    struct Segment {
        int x;
        int y;
        int width;
    };

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    std::vector<Segment> skyline_;
    std::uint64_t version_ = 1;
    int dirtyBegin_ = 0;
    int dirtyEnd_ = 0;
};

}  // namespace engine

#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/DistanceField.h"

#include "platform/ui/Rect.h"

namespace engine {

class GlyphAtlas;

/// A glyph's metrics in ems (multiply by the font size) and its signed-distance block in the atlas.
struct Glyph {
    /// Pen advance.
    float advance = 0.0f;
    /// The quad relative to the pen on the baseline, y down; includes the distance padding.
    Rect box;
    /// Atlas pixels; empty for glyphs with no outline (space).
    Rect atlas;
};

/// A FreeType face whose glyphs are rendered as signed distances into the shared atlas on first use.
class Font {
public:
    /// Pixels per em of the distance field, and its reach in pixels on each side of an edge.
    static constexpr int kFieldPixelsPerEm = 64;
    static constexpr int kFieldSpread = 10;

    /// Reads the file (a regular file of at most 32 MB: a pipe or a device is refused without a wait)
    /// and opens it; nullptr (and one log line) when it cannot be read as a font.
    static std::unique_ptr<Font> Open(const std::string& path, GlyphAtlas& atlas);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The glyph for a code point (the font's missing-glyph box when it has none).
    const Glyph& Find(char32_t codepoint);
    /// True when the font has a glyph of its own for the code point.
    bool Has(char32_t codepoint) const;
    /// True when the glyph is rendered already (`Find` costs nothing then).
    bool Rendered(char32_t codepoint) const { return glyphs_.count(codepoint) != 0; }
    /// Kerning between two code points in ems (0 when the font has none).
    float Kerning(char32_t left, char32_t right) const;
    /// Ems from the baseline up to the top of tall glyphs, and down to the bottom (positive).
    float Ascender() const { return ascender_; }
    float Descender() const { return descender_; }
    /// Ems between baselines.
    float LineHeight() const { return lineHeight_; }
    /// Ems from the baseline up to the top of capitals; centring uses it so text sits in the middle.
    float CapHeight() const { return capHeight_; }

private:
    struct Face;
    Font(std::unique_ptr<Face> face, GlyphAtlas& atlas);
    Glyph Render(char32_t codepoint);

    std::unique_ptr<Face> face_;
    GlyphAtlas* atlas_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    DistanceField field_;
    std::vector<std::uint8_t> coverage_;
    std::vector<std::uint8_t> rows_;
    float ascender_ = 0.8f;
    float descender_ = 0.2f;
    float lineHeight_ = 1.2f;
    float capHeight_ = 0.7f;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace engine {

class Font;

enum class TextAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

/// One glyph of laid-out text: its quad in canvas units from the top-left of the text block,
/// and its place in the glyph atlas (atlas pixels).
struct PlacedGlyph {
    Rect quad;
    Rect atlas;
};

/// Text broken into lines and glyph quads. The same code measures and places, so the size it
/// reports is exactly where the glyphs went.
class TextLayout {
public:
    /// What a layout was built from; a label rebuilds only when this changes.
    struct Key {
        std::uint64_t textVersion = 0;
        unsigned long long fontsGeneration = 0;
        std::string font;
        float fontSize = 0.0f;
        float width = -1.0f;
        float lineSpacing = 0.0f;
        bool wrap = false;
        TextAlign align = TextAlign::Left;
        bool operator==(const Key&) const = default;
    };

    /// Lays out UTF-8 `text` in `font` at `fontSize` canvas units per em. Lines are aligned
    /// inside `width`; with `wrap` they break at spaces to fit it (a longer word stands alone).
    /// Explicit "\n" always breaks. A null font lays out nothing.
    void Build(const std::string& text, Font* font, float fontSize, float width, bool wrap, TextAlign align,
               float lineSpacing = 1.0f);

    const std::vector<PlacedGlyph>& Glyphs() const { return glyphs_; }
    /// Width of the widest line and height of all lines (canvas units).
    Vector2 Size() const { return size_; }
    int LineCount() const { return lineCount_; }
    /// Width of each line as placed (canvas units).
    const std::vector<float>& LineWidths() const { return lineWidths_; }
    /// Baselines of the first and the last line, from the top of the block (canvas units).
    float FirstBaseline() const { return firstBaseline_; }
    float LastBaseline() const { return lastBaseline_; }
    /// Where the block's top goes in a rectangle `height` tall: Middle centres the span from the
    /// first line's capitals to the last baseline, so digits and capitals sit in the visual middle.
    float AlignedTop(VerticalAlign align, float height) const;

private:
    struct Line {
        std::size_t begin;
        std::size_t end;
    };

    float Width(Font& font, std::size_t begin, std::size_t end) const;

    std::vector<PlacedGlyph> glyphs_;
    std::vector<float> lineWidths_;
    std::vector<char32_t> codepoints_;
    std::vector<Line> lines_;
    Vector2 size_{0.0f};
    float fontSize_ = 0.0f;
    float firstBaseline_ = 0.0f;
    float lastBaseline_ = 0.0f;
    float capHeight_ = 0.0f;
    int lineCount_ = 0;
};

/// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
void DecodeUtf8(const std::string& text, std::vector<char32_t>& out);

}  // namespace engine

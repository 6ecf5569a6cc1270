#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Font;
class Runtime;

/// Idle work that renders glyphs before a label first shows them: a glyph costs about 0.1 ms
/// (FreeType and the distance field), and a screen that opens with a dozen new letters would pay
/// for all of them in its first frame. Rendering ahead changes no layout, only when the work is done.
class GlyphPrefill {
public:
    /// What to render: each code point of the labels' texts in the scene (shown or not), then the
    /// printable ASCII characters (digits and scores included) of each font those labels use, where
    /// the font has them.
    void List(Runtime& runtime);
    /// Renders the next few glyphs of the list; false once all are.
    bool Step();
    /// Glyphs of the list not rendered yet.
    std::size_t Pending() const { return todo_.size() - next_; }

    /// Renders now the printable ASCII glyphs `font` has (about 10 ms for a text font): for a thread
    /// that loads the fonts, before any frame needs them.
    static void RenderAscii(Font& font);

private:
    std::vector<std::string> fonts_;
    // (index into fonts_, code point), in the order to render.
    std::vector<std::pair<std::size_t, char32_t>> todo_;
    std::size_t next_ = 0;
};

}  // namespace engine

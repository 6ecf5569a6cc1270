#pragma once

#include <string>

namespace engine {

class Font;
class GlyphAtlas;

/// The fonts UI labels name, all sharing one glyph atlas. Survives scene loads.
class Fonts {
public:
    /// Registers the font file at `path` as `name` (replacing an earlier one of that name);
    /// false (and one log line) when the file cannot be opened as a font.
    static bool Load(const std::string& name, const std::string& path);
    /// The font registered as `name`, or null.
    static Font* Find(const std::string& name);
    static GlyphAtlas& Atlas();
    /// Forgets every font and glyph.
    static void Clear();
    /// Rises whenever a font is registered or cleared; cached text layouts rebuild when it moves.
    static unsigned long long Generation();
};

}  // namespace engine

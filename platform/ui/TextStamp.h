#pragma once

#include <string>

#include "platform/render/Image.h"
#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextLayout.h"

namespace engine {

/// How StampText draws: a font registered with `Fonts`, its size in picture pixels per em, the fill
/// and an optional outline (its width in picture pixels), as a label draws them.
struct StampStyle {
    std::string font;
    float size = 32.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
    float outlineWidth = 0.0f;
    TextAlign align = TextAlign::Center;
};

/// Draws one line of UTF-8 `text` into `into` on the CPU from the fonts' distance fields, for pictures
/// made without a renderer (a shared card): centred vertically in `box` (picture pixels) on its capitals,
/// aligned across it by `style.align`, clipped to the picture. Returns the width of the line drawn
/// (0 when the font is not registered).
float StampText(Image& into, const std::string& text, const Rect& box, const StampStyle& style);

}  // namespace engine

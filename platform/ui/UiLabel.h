#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Color.h"
#include "platform/ui/TextLayout.h"

namespace engine {

/// A line or block of UTF-8 text in a font registered with `Fonts`, inside its UiRect.
/// Font Awesome icons are private-use code points in the text ("\uf04b" is play).
class UiLabel : public ComponentOf<UiLabel> {
public:
    /// Same text as now: nothing is rebuilt (screens set their labels every frame).
    void SetText(std::string text);
    const std::string& Text() const { return text_; }

    /// A name registered with `Fonts::Load` ("display", "icons").
    std::string font = "display";
    /// Em size in canvas units.
    float fontSize = 48.0f;
    Color color{1.0f};
    TextAlign align = TextAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    /// Breaks lines at spaces to fit the rectangle's width; a word wider than that gets its own line.
    bool wrap = false;
    /// Line advance as a multiple of the font's line height.
    float lineSpacing = 1.0f;
    /// An outline around each glyph (canvas units; 0 = none); keeps white text legible on a light sky.
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.55f};
    float outlineWidth = 0.0f;
    /// A soft drop shadow behind the text (transparent colour = none).
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2 shadowOffset{0.0f, 4.0f};
    /// Softness of the shadow's edge in canvas units.
    float shadowSoftness = 4.0f;

    /// The text laid out for a rectangle `width` canvas units wide (cached; rebuilt only when the
    /// text, font, size, spacing, wrap or width changed).
    const TextLayout& LayoutFor(float width) const;
    /// The size the text takes (canvas units) when laid out in `width`.
    Vector2 PreferredSize(float width) const { return LayoutFor(width).Size(); }
    /// How often the cached layout was rebuilt (for tests of the same-text rule).
    std::uint64_t LayoutBuilds() const { return builds_; }

private:
    std::string text_;
    std::uint64_t textVersion_ = 1;
    mutable TextLayout layout_;
    mutable TextLayout::Key layoutKey_;
    mutable std::uint64_t builds_ = 0;
};

}  // namespace engine

/*
 * Draws a line of text straight into an RGBA picture on the CPU, from the same distance-field
 * atlas the UI fonts use. StampText lays the text out, then walks the picture pixels under each
 * glyph quad, samples the field at each pixel's centre, turns the distance into coverage and
 * blends the outline and the fill with it.
 */
#include "platform/ui/TextStamp.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/GlyphAtlas.h"

namespace engine {
namespace {

// Straight-alpha "over" of `color` at `coverage` onto one RGBA pixel.
void Blend(std::uint8_t* pixel, const Color& color, float coverage) {
    const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
    // With no coverage the pixel stays as it is; this also keeps `out`, the divisor below, above
    // zero.
    if (a <= 0.0f) {
        return;
    }
    const float below = pixel[3] / 255.0f;
    const float out = a + below * (1.0f - a);
    for (int c = 0; c < 3; ++c) {
        // Colours are weighted by alpha and divided by the resulting alpha, because the pixel
        // stores straight alpha. White at 0.5 over opaque black gives 0.5, stored as 128; over a
        // fully transparent pixel the result is the pure colour.
        const float mixed = (color[c] * a + pixel[c] / 255.0f * below * (1.0f - a)) / out;
        pixel[c] = static_cast<std::uint8_t>(std::lround(std::clamp(mixed, 0.0f, 1.0f) * 255.0f));
    }
    pixel[3] = static_cast<std::uint8_t>(std::lround(out * 255.0f));
}

// The distance field at atlas point (u, v), bilinear, kept inside the glyph's block.
float Sample(const GlyphAtlas& atlas, const Rect& block, float u, float v) {
    // Texel centres lie at half positions, so 0.5 is taken off before splitting into index and
    // fraction. The clamp ends on the block's last texel, where the fraction is 0 and the
    // neighbour outside the block has no weight.
    u = std::clamp(u - 0.5f, block.x, block.x + block.width - 1.0f);
    v = std::clamp(v - 0.5f, block.y, block.y + block.height - 1.0f);
    const int x0 = static_cast<int>(u);
    const int y0 = static_cast<int>(v);
    const int x1 = std::min(x0 + 1, atlas.Width() - 1);
    const int y1 = std::min(y0 + 1, atlas.Height() - 1);
    const float fx = u - static_cast<float>(x0);
    const float fy = v - static_cast<float>(y0);
    const auto at = [&](int x, int y) {
        return atlas.Pixels()[static_cast<std::size_t>(y) * atlas.Width() + x] / 255.0f;
    };
    const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
    return top + (bottom - top) * fy;
}

}  // namespace

float StampText(Image& into, const std::string& text, const Rect& box, const StampStyle& style) {
    Font* font = Fonts::Find(style.font);
    if (font == nullptr) {
        return 0.0f;
    }
    TextLayout layout;
    layout.Build(text, font, style.size, box.width, false, style.align);
    const GlyphAtlas& atlas = Fonts::Atlas();
    const float top = box.y + layout.AlignedTop(VerticalAlign::Middle, box.height);
    for (const PlacedGlyph& glyph : layout.Glyphs()) {
        if (glyph.atlas.Empty() || glyph.quad.Empty()) {
            continue;
        }
        const float left = box.x + glyph.quad.x;
        const float upper = top + glyph.quad.y;
        const float scale = glyph.atlas.width / glyph.quad.width;  // atlas pixels per picture pixel
        // The field falls by 0.5 over the spread: this much per picture pixel.
        const float step = 0.5f / static_cast<float>(Font::kFieldSpread) * scale;
        // Moves the edge outwards by the outline width. A 50-pixel block drawn 25 wide has scale 2
        // and step 0.1, so an outline of 2 puts the rim at 0.3.
        const float rimEdge = 0.5f - style.outlineWidth * step;
        // Rounding outwards takes in partly covered pixels, and the limits cut the quad to the
        // picture.
        const int x0 = std::max(0, static_cast<int>(std::floor(left)));
        const int y0 = std::max(0, static_cast<int>(std::floor(upper)));
        const int x1 = std::min(into.width, static_cast<int>(std::ceil(left + glyph.quad.width)));
        const int y1 = std::min(into.height, static_cast<int>(std::ceil(upper + glyph.quad.height)));
        for (int y = y0; y < y1; ++y) {
            const float v = glyph.atlas.y + (static_cast<float>(y) + 0.5f - upper) * scale;
            for (int x = x0; x < x1; ++x) {
                const float u = glyph.atlas.x + (static_cast<float>(x) + 0.5f - left) * scale;
                const float distance = Sample(atlas, glyph.atlas, u, v);
                auto* pixel = const_cast<std::uint8_t*>(into.At(x, y));
                // The outline goes first and also fills the glyph's inside, so the soft edge of
                // the fill blends into the outline colour and not the background.
                if (style.outlineWidth > 0.0f) {
                    Blend(pixel, style.outlineColor,
                          std::clamp((distance - rimEdge) / step + 0.5f, 0.0f, 1.0f));
                }
                // A ramp one picture pixel wide around the edge: with step 0.1, distance 0.45
                // gives 0, 0.5 gives half and 0.55 gives full coverage.
                Blend(pixel, style.color, std::clamp((distance - 0.5f) / step + 0.5f, 0.0f, 1.0f));
            }
        }
    }
    // The laid-out width, unchanged when the picture's border cuts glyphs off.
    return layout.Size().x;
}

}  // namespace engine

/*
 * Composes the shared card directly in pixel memory: the still on top, a band of text and a QR
 * code below. ComposeSharedPicture fixes the layout, Fill paints the flat areas and DrawQrCode
 * builds the code out of Fill calls. Text sizes, margins and the band's height are fractions of
 * the card's width, so the layout keeps its proportions at any resolution.
 */
#include "game/sharing/SharedPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/services/QrCode.h"
#include "platform/ui/TextStamp.h"

namespace {

// Picture pixels per picture width of each part of the band.
constexpr float kBandHeight = 0.42f;
constexpr float kMargin = 0.05f;
constexpr float kTitleSize = 0.085f;
constexpr float kScoreSize = 0.17f;
constexpr float kDareSize = 0.045f;
// Modules of white around the code, as readers expect.
constexpr int kQuietModules = 2;

// Paints a rectangle whose right and bottom edges are excluded, clipped to the image, so callers
// may pass coordinates outside it. Colour parts must lie in 0 to 1 to fit a byte. The colour's own
// alpha is ignored: the result is opaque.
void Fill(engine::Image& image, int x0, int y0, int x1, int y1, const engine::Color& color) {
    const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(std::lround(color.r * 255.0f)),
                                  static_cast<std::uint8_t>(std::lround(color.g * 255.0f)),
                                  static_cast<std::uint8_t>(std::lround(color.b * 255.0f)), 255};
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            std::memcpy(const_cast<std::uint8_t*>(image.At(x, y)), rgba, 4);
        }
    }
}

// The code in whole pixels per module on a white square of `side` at (x, y); the square shrinks to
// what whole modules fill, centred.
void DrawQrCode(engine::Image& image, const engine::QrCode& code, int x, int y, int side) {
    // A code of 25 modules takes 29 with its border. On a side of 129 that gives 4 pixels per
    // module, 116 used, and a shift of 6 to centre it.
    const int modules = code.size + 2 * kQuietModules;
    const int pixel = std::max(1, side / modules);
    const int used = pixel * modules;
    x += (side - used) / 2;
    y += (side - used) / 2;
    Fill(image, x, y, x + used, y + used, {1.0f, 1.0f, 1.0f, 1.0f});
    for (int row = 0; row < code.size; ++row) {
        for (int column = 0; column < code.size; ++column) {
            if (code.Dark(column, row)) {
                const int left = x + (column + kQuietModules) * pixel;
                const int top = y + (row + kQuietModules) * pixel;
                Fill(image, left, top, left + pixel, top + pixel, {0.0f, 0.0f, 0.0f, 1.0f});
            }
        }
    }
}

}  // namespace

engine::Image ComposeSharedPicture(const engine::Image& still, int score, const std::string& link,
                                   const SharedPictureStyle& style) {
    // A still narrower than 360 pixels is placed at the left, and the rest of its rows keeps the
    // white set below.
    const int width = std::max(still.width, 360);
    const float w = static_cast<float>(width);
    const int band = static_cast<int>(std::lround(w * kBandHeight));
    engine::Image card;
    card.width = width;
    card.height = still.height + band;
    card.rgba.assign(static_cast<std::size_t>(card.width) * card.height * 4, 255);
    // Copied row by row because the card can be wider than the still.
    for (int y = 0; y < still.height; ++y) {
        std::memcpy(const_cast<std::uint8_t*>(card.At(0, y)), still.At(0, y),
                    static_cast<std::size_t>(still.width) * 4);
    }
    Fill(card, 0, still.height, width, card.height, style.band);
    // A thin line in the accent colour between the picture and the band.
    Fill(card, 0, still.height, width, still.height + std::max(2, band / 40), style.accent);

    const float margin = w * kMargin;
    const int side = band - static_cast<int>(2.0f * margin);
    const std::optional<engine::QrCode> code = engine::EncodeQrCode(link);
    // With a width of 360 the band is 151, the margin 18 and the code's side 115. Text then ends
    // at 209 and the code spans 227 to 342, one margin from the edge. Without a code the text runs
    // up to the right margin.
    const float textRight = code ? w - 2.0f * margin - static_cast<float>(side) : w - margin;
    const float top = static_cast<float>(still.height);
    const engine::Rect column{margin, top, textRight - margin, static_cast<float>(band)};
    const float b = static_cast<float>(band);

    engine::StampStyle title{style.font,    w * kTitleSize, style.text,
                             style.outline, w * 0.006f,     engine::TextAlign::Left};
    // The three lines share the band without overlapping: the title takes 0.06 to 0.32 of its
    // height, the score 0.32 to 0.72 and the dare 0.74 to 0.92.
    engine::StampText(card, style.title, {column.x, top + b * 0.06f, column.width, b * 0.26f}, title);
    engine::StampStyle number{style.font,    w * kScoreSize, style.accent,
                              style.outline, w * 0.008f,     engine::TextAlign::Left};
    engine::StampText(card, std::to_string(score), {column.x, top + b * 0.32f, column.width, b * 0.40f},
                      number);
    engine::StampStyle dare{style.font,   w * kDareSize, style.text,
                            {0, 0, 0, 0}, 0.0f,          engine::TextAlign::Left};
    engine::StampText(card, style.dare, {column.x, top + b * 0.74f, column.width, b * 0.18f}, dare);
    if (code) {
        DrawQrCode(card, *code, static_cast<int>(textRight + margin), static_cast<int>(top + margin), side);
    }
    return card;
}

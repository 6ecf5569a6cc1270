/*
 * Maps each pixel in three layers: MapBlock adds the carried error and asks Nearest, which answers
 * from a cache or falls back to Search over the green-sorted palette. Error starts from zero in
 * each MapBlock call, so blocks do not influence one another. The cache lives on between calls but
 * changes only speed, not results. Both public methods write to members, so one instance must not
 * serve two threads at once.
 */
#include "platform/capture/PaletteMapper.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr std::uint32_t kCacheBits = 16;
// Cannot collide with a real key: packed colours use 24 bits and reach 0xffffff at most.
constexpr std::uint32_t kEmpty = 0xffffffffu;
// Diffused error is bounded so that a run of one colour cannot build up streaks.
constexpr float kMaxError = 24.0f;

int Clamp255(float value) {
    return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

}  // namespace

PaletteMapper::PaletteMapper(const std::vector<PaletteColor>& palette, float dither)
    : palette_(palette),
      dither_(dither),
      cacheKeys_(std::size_t{1} << kCacheBits, kEmpty),
      cacheIndices_(std::size_t{1} << kCacheBits, 0) {
    for (std::size_t i = 0; i < palette.size(); ++i) {
        byGreen_.push_back({palette[i].r, palette[i].g, palette[i].b, static_cast<std::uint8_t>(i)});
    }
    // Equal greens are ordered by index, which gives one definite order although std::sort is not
    // stable.
    std::sort(byGreen_.begin(), byGreen_.end(),
              [](const Entry& a, const Entry& b) { return a.g != b.g ? a.g < b.g : a.index < b.index; });
}

std::uint8_t PaletteMapper::Search(int r, int g, int b) const {
    const auto start = std::lower_bound(byGreen_.begin(), byGreen_.end(), g,
                                        [](const Entry& e, int value) { return e.g < value; });
    // Above the largest possible distance, 3 × 255² = 195075, so the first entry considered is
    // always taken.
    int best = 1 << 30;
    std::uint8_t bestIndex = 0;
    const auto consider = [&](const Entry& e) {
        const int d = (e.r - r) * (e.r - r) + (e.g - g) * (e.g - g) + (e.b - b) * (e.b - b);
        if (d < best || (d == best && e.index < bestIndex)) {
            best = d;
            bestIndex = e.index;
        }
    };
    // Walk out from the nearest green both ways until green alone is farther than the best.
    auto up = start;
    auto down = start;
    // With greens 10, 100, 130 and g = 105, `up` starts at 130 and `down` takes 100. If red and
    // blue match, the best is then 25; green 10 is already 95² = 9025 away, so the walk stops.
    while (up != byGreen_.end() || down != byGreen_.begin()) {
        bool walked = false;
        // Uses <= because an entry exactly as far away may tie and win by its lower index.
        if (up != byGreen_.end() && (up->g - g) * (up->g - g) <= best) {
            consider(*up++);
            walked = true;
        }
        if (down != byGreen_.begin() && ((down - 1)->g - g) * ((down - 1)->g - g) <= best) {
            consider(*--down);
            walked = true;
        }
        if (!walked) {
            break;
        }
    }
    return bestIndex;
}

std::uint8_t PaletteMapper::Nearest(int r, int g, int b) {
    // Each channel must be 0..255, or the packed bytes would overlap and two colours could share a
    // key.
    const std::uint32_t key = (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
                              static_cast<std::uint32_t>(b);
    // The product wraps at 32 bits and its top 16 bits pick one of 65536 slots: key 1 gives slot
    // 40503. Colours that share a slot evict each other, which costs only a new search.
    const std::uint32_t slot = (key * 2654435761u) >> (32 - kCacheBits);
    if (cacheKeys_[slot] == key) {
        return cacheIndices_[slot];
    }
    const std::uint8_t index = Search(r, g, b);
    cacheKeys_[slot] = key;
    cacheIndices_[slot] = index;
    return index;
}

void PaletteMapper::MapBlock(const std::uint8_t* rgba, int stride, int width, int height, std::uint8_t* out,
                             int outStride) {
    // Two rows of error, with a pixel of margin on each side.
    const std::size_t rowSize = static_cast<std::size_t>(width + 2) * 3;
    errors_.assign(rowSize * 2, 0.0f);
    float* current = errors_.data();
    float* next = errors_.data() + rowSize;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = rgba + static_cast<std::size_t>(y) * stride * 4;
        std::uint8_t* target = out + static_cast<std::size_t>(y) * outStride;
        // After the swap this row still holds error that has already been used.
        std::fill(next, next + rowSize, 0.0f);
        for (int x = 0; x < width; ++x) {
            float* error = current + static_cast<std::size_t>(x + 1) * 3;
            float want[3];
            int rounded[3];
            for (int c = 0; c < 3; ++c) {
                want[c] = static_cast<float>(source[x * 4 + c]) + error[c];
                rounded[c] = Clamp255(want[c]);
            }
            const std::uint8_t index = Nearest(rounded[0], rounded[1], rounded[2]);
            target[x] = index;
            if (dither_ <= 0.0f) {
                continue;
            }
            const PaletteColor& chosen = palette_[index];
            const int got[3] = {chosen.r, chosen.g, chosen.b};
            for (int c = 0; c < 3; ++c) {
                // With full dither, wanting 100 and getting 90 leaves 10: 4.375 goes right, 1.875
                // below left, 3.125 below and 0.625 below right. At the block's edges these shares
                // land in the margin pixels, which are not read.
                const float e =
                    std::clamp((want[c] - static_cast<float>(got[c])) * dither_, -kMaxError, kMaxError);
                error[3 + c] += e * (7.0f / 16.0f);
                next[static_cast<std::size_t>(x) * 3 + c] += e * (3.0f / 16.0f);
                next[static_cast<std::size_t>(x + 1) * 3 + c] += e * (5.0f / 16.0f);
                next[static_cast<std::size_t>(x + 2) * 3 + c] += e * (1.0f / 16.0f);
            }
        }
        std::swap(current, next);
    }
}

}  // namespace engine

/*
 * Packs rectangular blocks into a fixed-size single-channel bitmap and tracks which rows still
 * have to be uploaded. Allocate only reserves space by raising the skyline, a left-to-right list
 * of segments holding the first free y at each x; Write then copies pixels in and widens the dirty
 * range, which TakeDirtyRows hands over and resets. Single blocks are never freed: space comes
 * back only through Clear, after which earlier rectangles no longer hold their glyphs.
 */
#include "platform/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace engine {

namespace {
// Keeps bilinear samples of one glyph from reaching its neighbours.
constexpr int kGap = 1;
}  // namespace

// All rows start dirty, so the first upload covers the full texture.
GlyphAtlas::GlyphAtlas(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * height, 0),
      dirtyEnd_(height) {
    skyline_.push_back({0, 0, width_});
}

void GlyphAtlas::TakeDirtyRows(int& first, int& count) {
    first = dirtyBegin_;
    count = std::max(dirtyEnd_ - dirtyBegin_, 0);
    // An inverted range means clean: the min and max in Write then take over the next block's rows
    // unchanged.
    dirtyBegin_ = height_;
    dirtyEnd_ = 0;
}

void GlyphAtlas::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    skyline_.assign(1, {0, 0, width_});
    dirtyBegin_ = 0;
    dirtyEnd_ = height_;
    ++version_;
}

bool GlyphAtlas::Allocate(int w, int h, Rect& placed) {
    // The gap goes on the right and bottom only; neighbours to the left and above bring their own.
    const int needW = w + kGap;
    const int needH = h + kGap;
    int bestIndex = -1;
    int bestY = std::numeric_limits<int>::max();
    int bestWidth = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < skyline_.size(); ++i) {
        const int x = skyline_[i].x;
        if (x + needW > width_) {
            break;
        }
        // The block rests on the highest segment it spans.
        int y = 0;
        int remaining = needW;
        // The segments cover the full width without holes and x + needW fits in it, so j cannot
        // run past the end.
        for (std::size_t j = i; remaining > 0; ++j) {
            y = std::max(y, skyline_[j].y);
            remaining -= skyline_[j].width;
        }
        if (y + needH > height_) {
            continue;
        }
        if (y < bestY || (y == bestY && skyline_[i].width < bestWidth)) {
            bestIndex = static_cast<int>(i);
            bestY = y;
            bestWidth = skyline_[i].width;
        }
    }
    if (bestIndex < 0) {
        return false;
    }
    // In an empty 2048-wide atlas a 20 × 30 block lands at (0, 0) and leaves segments {0, 31, 21}
    // and {21, 0, 2027}. A 20 × 10 block would then rest at y 31 on the first but at y 0 on the
    // second, so it goes to (21, 0).
    const int x = skyline_[bestIndex].x;
    const Segment added{x, bestY + needH, needW};
    skyline_.insert(skyline_.begin() + bestIndex, added);
    // Trim the segments the new one now covers.
    for (std::size_t i = bestIndex + 1; i < skyline_.size();) {
        Segment& next = skyline_[i];
        const int covered = added.x + added.width - next.x;
        if (covered <= 0) {
            break;
        }
        if (covered >= next.width) {
            skyline_.erase(skyline_.begin() + i);
            continue;
        }
        next.x += covered;
        next.width -= covered;
        break;
    }
    // Merge neighbours of equal height.
    for (std::size_t i = 0; i + 1 < skyline_.size();) {
        if (skyline_[i].y == skyline_[i + 1].y) {
            skyline_[i].width += skyline_[i + 1].width;
            skyline_.erase(skyline_.begin() + i + 1);
        } else {
            ++i;
        }
    }
    placed = {static_cast<float>(x), static_cast<float>(bestY), static_cast<float>(w), static_cast<float>(h)};
    return true;
}

void GlyphAtlas::Write(int x, int y, int w, int h, const std::uint8_t* pixels) {
    for (int row = 0; row < h; ++row) {
        if (y + row < 0 || y + row >= height_) {
            continue;
        }
        // Clips at the right edge; the source still advances by the full w per row.
        const int copy = std::min(w, width_ - x);
        if (copy <= 0) {
            return;
        }
        std::memcpy(&pixels_[static_cast<std::size_t>(y + row) * width_ + x], pixels + row * w, copy);
    }
    dirtyBegin_ = std::min(dirtyBegin_, std::max(y, 0));
    dirtyEnd_ = std::max(dirtyEnd_, std::min(y + h, height_));
    ++version_;
}

}  // namespace engine

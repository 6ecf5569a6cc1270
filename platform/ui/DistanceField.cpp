/*
 * Builds the field from two grids of squared distances, one to the shape and one to its outside.
 * Build seeds both from the coverage, Transform spreads the seeds along columns and then rows, and
 * the difference of the two roots becomes the signed distance. The working buffers are members
 * reused between calls, so one object must not build two fields at once.
 */
#include "platform/ui/DistanceField.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Marks a point without a seed. It is finite because the difference of two infinities would be NaN
// in Transform1d.
constexpr double kFar = 1e20;
}  // namespace

void DistanceField::Build(const std::uint8_t* coverage, int width, int height, int spread,
                          std::vector<std::uint8_t>& field) {
    const int w = width + 2 * spread;
    const int h = height + 2 * spread;
    const std::size_t size = static_cast<std::size_t>(w) * h;
    // Squared distances to the nearest inside (outer_) and outside (inner_) point; the padding is outside.
    outer_.assign(size, kFar);
    inner_.assign(size, 0.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double a = coverage[static_cast<std::size_t>(y) * width + x] / 255.0;
            const std::size_t i = static_cast<std::size_t>(y + spread) * w + (x + spread);
            if (a >= 1.0) {
                outer_[i] = 0.0;
                inner_[i] = kFar;
            } else if (a > 0.0) {
                // Signed distance from pixel centre to edge: coverage 204 gives a = 0.8 and d =
                // -0.3, so inner_ gets 0.09 and outer_ gets 0.
                const double d = 0.5 - a;
                outer_[i] = d > 0.0 ? d * d : 0.0;
                inner_[i] = d < 0.0 ? d * d : 0.0;
            }
        }
    }
    Transform(outer_, w, h);
    Transform(inner_, w, h);
    field.resize(size);
    for (std::size_t i = 0; i < size; ++i) {
        const double distance = std::sqrt(outer_[i]) - std::sqrt(inner_[i]);
        // Needs a spread above 0. With spread 8, a point 4 pixels outside gives 0.5 - 4 / 16 =
        // 0.25, stored as 64.
        const double value = 0.5 - distance / (2.0 * spread);
        field[i] = static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
    }
}

void DistanceField::Transform(std::vector<double>& grid, int width, int height) {
    const int longest = std::max(width, height);
    f_.resize(longest);
    v_.resize(longest);
    // One longer than the others: each parabola has a start, and the last one also needs an end.
    z_.resize(longest + 1);
    for (int x = 0; x < width; ++x) {
        Transform1d(grid, x, width, height);
    }
    for (int y = 0; y < height; ++y) {
        Transform1d(grid, y * width, 1, width);
    }
}

// The squared distance transform of one row or column (Felzenszwalb and Huttenlocher).
void DistanceField::Transform1d(std::vector<double>& grid, int offset, int stride, int length) {
    v_[0] = 0;
    // With inputs from 0 to kFar, the division below at least halves their difference, so no
    // crossing gets this low and the first parabola is never popped.
    z_[0] = -kFar;
    z_[1] = kFar;
    f_[0] = grid[offset];
    int k = 0;
    for (int q = 1; q < length; ++q) {
        f_[q] = grid[offset + static_cast<std::ptrdiff_t>(q) * stride];
        double s = 0.0;
        do {
            const int r = v_[k];
            // Where the parabola of q crosses the last one kept. If that is at or before the last
            // one's start, the last one is hidden and dropped. Heights 0 at r = 0 and 4 at q = 2
            // cross at (4 + 4) / 4 = 2.
            s = (f_[q] - f_[r] + static_cast<double>(q) * q - static_cast<double>(r) * r) / (2.0 * (q - r));
        } while (s <= z_[k] && --k > -1);
        ++k;
        v_[k] = q;
        z_[k] = s;
        z_[k + 1] = kFar;
    }
    k = 0;
    for (int q = 0; q < length; ++q) {
        // q only grows, so k moves forward once over the whole line; the closing kFar stops it.
        while (z_[k + 1] < q) {
            ++k;
        }
        const int r = v_[k];
        // Reads the copy in f_, since earlier grid entries are already overwritten.
        grid[offset + static_cast<std::ptrdiff_t>(q) * stride] = f_[r] + static_cast<double>(q - r) * (q - r);
    }
}

}  // namespace engine

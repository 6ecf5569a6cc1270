/*
 * Drives GlyphAtlas through its two jobs: handing out rectangles until it is full, and tracking
 * which pixel rows changed since the last upload.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/GlyphAtlas.h"

namespace engine {
namespace {

// The comparisons are strict, so blocks that merely share an edge do not overlap: x 0 to 40 and x
// 40 to 60 gives 40 < 40, which is false.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(GlyphAtlasTest, BlocksNeverOverlapStayInsideAndFillTheAtlasBeforeItRefuses) {
    GlyphAtlas atlas(256, 256);
    std::vector<Rect> placed;
    const int sizes[][2] = {{40, 50}, {20, 70}, {64, 30}, {33, 33}, {10, 90}, {50, 20}};
    Rect block;
    long area = 0;
    // A refused Allocate ends the loop; the limit of 1000 stops an atlas that never refuses.
    for (int i = 0; atlas.Allocate(sizes[i % 6][0], sizes[i % 6][1], block); ++i) {
        ASSERT_LT(i, 1000);
        EXPECT_GE(block.x, 0.0f);
        EXPECT_GE(block.y, 0.0f);
        EXPECT_LE(block.x + block.width, 256.0f);
        EXPECT_LE(block.y + block.height, 256.0f);
        for (const Rect& other : placed) {
            ASSERT_FALSE(Overlap(block, other)) << "block " << i;
        }
        placed.push_back(block);
        area += static_cast<long>(block.width * block.height);
    }
    EXPECT_GT(area, 256L * 256L * 6L / 10L) << "the skyline packs tightly";
}

TEST(GlyphAtlasTest, WritesMarkOnlyTheirRowsForUpload) {
    GlyphAtlas atlas(64, 64);
    int first = -1;
    int count = -1;
    atlas.TakeDirtyRows(first, count);
    EXPECT_EQ(count, 64) << "a new atlas is all to upload";
    atlas.TakeDirtyRows(first, count);
    EXPECT_EQ(count, 0);
    const std::vector<std::uint8_t> pixels(4 * 3, 200);
    atlas.Write(10, 20, 4, 3, pixels.data());
    atlas.Write(0, 30, 4, 3, pixels.data());
    // The result is one span, not a list: rows 20 to 22 and 30 to 32 merge into 20 to 32, which is
    // 13 rows.
    atlas.TakeDirtyRows(first, count);
    EXPECT_EQ(first, 20);
    EXPECT_EQ(count, 13);
    EXPECT_EQ(atlas.Pixels()[21 * 64 + 12], 200);
    EXPECT_EQ(atlas.Pixels()[21 * 64 + 14], 0);
}

}  // namespace
}  // namespace engine

#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/DistanceField.h"

namespace engine {
namespace {

// A 10 × 10 coverage with a solid 4 × 4 square at (3, 3)..(7, 7), its left column half covered.
std::vector<std::uint8_t> Square() {
    std::vector<std::uint8_t> coverage(100, 0);
    for (int y = 3; y < 7; ++y) {
        for (int x = 3; x < 7; ++x) {
            coverage[y * 10 + x] = 255;
        }
        coverage[y * 10 + 2] = 128;
    }
    return coverage;
}

struct FieldCase {
    const char* name;
    int x;  // coverage pixel; the field is offset by the spread
    int y;
    float expected;
};

void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << c.name;
}

// Spread 4: the field falls by 0.5 over 4 pixels, 0.125 per pixel. Distances run between pixel centres
// (a covered pixel's centre counts as inside).
const FieldCase kFieldCases[] = {
    {"on the half-covered edge", 2, 4, 0.5f},
    {"one pixel right of it, inside", 3, 4, 0.5f + 0.125f * 1.0f},
    {"two pixels above the square", 4, 1, 0.5f - 0.125f * 2.0f},
    {"diagonally off the corner", 8, 8, 0.5f - 0.125f * 2.82843f},
    {"far away is clamped", -4, -4, 0.0f},
};

class DistanceFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(DistanceFieldTest, ValueFallsByHalfOverTheSpread) {
    const std::vector<std::uint8_t> coverage = Square();
    std::vector<std::uint8_t> field;
    DistanceField builder;
    const int spread = 4;
    builder.Build(coverage.data(), 10, 10, spread, field);
    ASSERT_EQ(field.size(), 18u * 18u);
    const FieldCase& c = GetParam();
    const float value = field[(c.y + spread) * 18 + (c.x + spread)] / 255.0f;
    EXPECT_NEAR(value, c.expected, 0.5f / 255.0f + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Points, DistanceFieldTest, ::testing::ValuesIn(kFieldCases));

}  // namespace
}  // namespace engine

/*
 * Measures the mesh that MakeCoin builds: its volume, extents and vertex colours, the area facing
 * front and back, and the result for too few segments. Expected values come from PolygonArea,
 * because the coin's outline is a regular polygon and not a true circle.
 */
#include "game/look/CoinMesh.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "tests/platform/render/MeshChecks.h"

namespace {

using engine::testing::CheckMeshAndVolume;

// Area of a regular polygon with `segments` corners on a circle of `radius`.
float PolygonArea(int segments, float radius) {
    // One triangle from the centre has area r * r * sin(2 pi / n) / 2, and there are n of them.
    // Four segments at radius 0.5 give 0.5.
    return 0.5f * static_cast<float>(segments) * radius * radius * std::sin(2.0f * 3.14159265f / segments);
}

TEST(CoinMesh, CoinIsAClosedUprightGoldDiscWithRimAndEmboss) {
    for (int segments : {3, 8, 24, 64}) {
        const engine::MeshData coin = MakeCoin(segments);
        ASSERT_FALSE(coin.Empty()) << segments;
        // Rim 0.15 thick out to 0.4, face 0.10 thick between 0.22 and 0.4, emboss 0.13 thick inside.
        const float expected = (PolygonArea(segments, 0.5f) - PolygonArea(segments, 0.4f)) * 0.15f +
                               (PolygonArea(segments, 0.4f) - PolygonArea(segments, 0.22f)) * 0.10f +
                               PolygonArea(segments, 0.22f) * 0.13f;
        EXPECT_NEAR(CheckMeshAndVolume(coin), expected, 1e-4f) << segments;

        float maxRadius = 0.0f, minZ = 1.0f, maxZ = -1.0f;
        for (std::size_t i = 0; i < coin.positions.size(); ++i) {
            const glm::vec3& p = coin.positions[i];
            maxRadius = std::max(maxRadius, std::hypot(p.x, p.y));
            minZ = std::min(minZ, p.z);
            maxZ = std::max(maxZ, p.z);
            const glm::vec4& c = coin.colors[i];
            EXPECT_TRUE(c.r > c.g && c.g > c.b && c.a == 1.0f) << "not gold at vertex " << i;
        }
        EXPECT_NEAR(maxRadius, 0.5f, 1e-5f) << segments;
        // The rim is 0.15 thick and centred on z = 0, so it reaches 0.075 each way.
        EXPECT_NEAR(minZ, -0.075f, 1e-6f) << segments;
        EXPECT_NEAR(maxZ, 0.075f, 1e-6f) << segments;
    }
}

TEST(CoinMesh, CoinShowsAFaceFromFrontAndBack) {
    const engine::MeshData coin = MakeCoin(16);
    float front = 0.0f, back = 0.0f;
    for (std::size_t i = 0; i + 2 < coin.indices.size(); i += 3) {
        const glm::vec3& a = coin.positions[coin.indices[i]];
        const float area = 0.5f * glm::length(glm::cross(coin.positions[coin.indices[i + 1]] - a,
                                                         coin.positions[coin.indices[i + 2]] - a));
        // The first corner's normal stands for the whole triangle. Side walls have a z near 0 and
        // count towards neither face.
        const float nz = coin.normals[coin.indices[i]].z;
        front += nz > 0.5f ? area : 0.0f;
        back += nz < -0.5f ? area : 0.0f;
    }
    // Each face shows the whole disc once, seen straight on.
    EXPECT_NEAR(front, PolygonArea(16, 0.5f), 1e-4f);
    EXPECT_NEAR(back, PolygonArea(16, 0.5f), 1e-4f);
}

// Smaller counts, negative ones included, must give as many indices as three segments do. The last
// check shows that larger counts aren't cut down to three.
TEST(CoinMesh, CoinTakesAtLeastThreeSegments) {
    const std::size_t triangle = MakeCoin(3).indices.size();
    for (int segments : {-5, 0, 1, 2}) {
        EXPECT_EQ(MakeCoin(segments).indices.size(), triangle) << segments;
    }
    EXPECT_GT(MakeCoin(24).indices.size(), triangle);
}

}  // namespace

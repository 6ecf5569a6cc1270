/*
 * Checks the factory's box and quad for their size, colour, corner positions and facing. The
 * shared mesh check covers winding and unit normals and returns the enclosed volume, while the
 * tests add what is particular to each shape. Corners and normals are gathered in sets, so the
 * vertex order is left open.
 */
#include "platform/render/MeshFactory.h"

#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include "tests/platform/render/MeshChecks.h"

namespace engine {
namespace {

using testing::CheckMeshAndVolume;

TEST(MeshFactory, BoxIsAWhiteUnitCubeWithOutwardFlatFaces) {
    const MeshData box = MakeBox();
    // Six faces with four corners each make 24 vertices: corners are not shared between faces,
    // because each face needs its own flat normal. The 36 indices are 12 triangles.
    ASSERT_EQ(box.positions.size(), 24u);
    EXPECT_EQ(box.indices.size(), 36u);
    // The volume is signed, so +1 also proves that the faces point outwards; an inside-out cube
    // would give -1.
    EXPECT_NEAR(CheckMeshAndVolume(box), 1.0f, 1e-5f);
    std::set<std::tuple<float, float, float>> normals;
    for (std::size_t i = 0; i < box.positions.size(); ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(std::abs(box.positions[i][axis]), 0.5f);
        }
        // Every corner of a face lies on the side its normal points to.
        EXPECT_FLOAT_EQ(glm::dot(box.positions[i], box.normals[i]), 0.5f);
        EXPECT_EQ(box.colors[i], glm::vec4(1.0f));
        normals.insert({box.normals[i].x, box.normals[i].y, box.normals[i].z});
    }
    // Six distinct normals among 24 vertices rule out a face that is doubled while another is
    // absent.
    EXPECT_EQ(normals.size(), 6u);
}

TEST(MeshFactory, QuadIsAWhiteUnitSquareFacingPlusZ) {
    const MeshData quad = MakeQuad();
    ASSERT_EQ(quad.positions.size(), 4u);
    EXPECT_EQ(quad.indices.size(), 6u);
    // The returned volume is ignored: a flat shape in the plane z = 0 encloses none. The call is
    // made for its winding and normal checks.
    CheckMeshAndVolume(quad);
    std::set<std::pair<float, float>> corners;
    for (std::size_t i = 0; i < quad.positions.size(); ++i) {
        EXPECT_EQ(quad.positions[i].z, 0.0f);
        EXPECT_EQ(quad.normals[i], glm::vec3(0.0f, 0.0f, 1.0f));
        EXPECT_EQ(quad.colors[i], glm::vec4(1.0f));
        corners.insert({quad.positions[i].x, quad.positions[i].y});
    }
    const std::set<std::pair<float, float>> expected = {
        {-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    // Four vertices matching a set of four corners also means that no corner appears twice.
    EXPECT_EQ(corners, expected);
}

}  // namespace
}  // namespace engine

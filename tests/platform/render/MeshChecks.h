#pragma once

#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/render/MeshData.h"

namespace engine::testing {

// Checks that every triangle is non-degenerate, wound counter-clockwise seen from its normal,
// and that normals are unit length; returns the enclosed volume (positive when faces point out).
inline float CheckMeshAndVolume(const MeshData& mesh) {
    EXPECT_EQ(mesh.positions.size(), mesh.normals.size());
    EXPECT_EQ(mesh.positions.size(), mesh.colors.size());
    EXPECT_EQ(mesh.indices.size() % 3, 0u);
    float volume = 0.0f;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        EXPECT_LT(std::max({a, b, c}), mesh.positions.size());
        if (std::max({a, b, c}) >= mesh.positions.size()) {
            return 0.0f;
        }
        const glm::vec3 cross =
            glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        EXPECT_GT(glm::dot(cross, mesh.normals[a]), 0.0f)
            << "triangle " << i / 3 << " is wound against its normal";
        EXPECT_NEAR(glm::length(mesh.normals[a]), 1.0f, 1e-5f);
        volume += glm::dot(mesh.positions[a], glm::cross(mesh.positions[b], mesh.positions[c])) / 6.0f;
    }
    return volume;
}

}  // namespace engine::testing

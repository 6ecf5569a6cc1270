#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// CPU-side triangle mesh: one vertex per corner, flat normals, per-vertex colour.
/// Positions are in the mesh's own units (a unit box spans -0.5..0.5).
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    /// Linear RGBA, multiplied with the renderer's "_Color" at draw time.
    std::vector<glm::vec4> colors;
    std::vector<std::uint32_t> indices;

    bool Empty() const { return indices.empty(); }
};

}  // namespace engine

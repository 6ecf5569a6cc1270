/*
 * Turns a voxel model into a triangle mesh made only of the faces where a filled cell meets an
 * unfilled one. One pass counts those faces so that storage can be reserved, and a second walks
 * the cells again and writes them. Both ask about neighbours one step outside the grid, so the
 * model has to answer for coordinates such as -1 or its width. A model with no filled cells gives
 * an empty mesh.
 */
#include "platform/render/VoxelMesher.h"

#include <cstdint>

namespace engine {

namespace {

struct Face {
    glm::ivec3 normal;
    /// Corners of the unit cell's face, counter-clockwise seen from outside.
    glm::vec3 corners[4];
    /// Brightness factor; the renderer lights the mesh too, so these only add a crafted edge.
    float shade;
};

// Each normal doubles as the step to the neighbouring cell that may hide the face. The corner
// order must stay counter-clockwise, or the triangles face inwards.
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, 0.90f},
    {{-1, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, 0.90f},
    {{0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, 1.00f},
    {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, 0.75f},
    {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, 0.96f},
    {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, 0.84f},
};

}  // namespace

// One lone voxel gives 6 faces; two side by side give 10, as the pair they share is hidden on both
// sides.
int VoxelSurfaceFaces(const VoxelModel& model) {
    int faces = 0;
    for (int y = 0; y < model.Height(); ++y) {
        for (int z = 0; z < model.Depth(); ++z) {
            for (int x = 0; x < model.Width(); ++x) {
                if (!model.Filled(x, y, z)) {
                    continue;
                }
                for (const Face& face : kFaces) {
                    faces += model.Filled(x + face.normal.x, y + face.normal.y, z + face.normal.z) ? 0 : 1;
                }
            }
        }
    }
    return faces;
}

MeshData MeshVoxels(const VoxelModel& model, float voxelSize) {
    MeshData mesh;
    // Sized once: growing by doubling would hold up to twice the mesh while it is built.
    const auto faces = static_cast<std::size_t>(VoxelSurfaceFaces(model));
    // Each face takes 4 vertices and 6 indices, so 10 faces need 40 and 60. Corners are not shared
    // between faces because normal and shade differ.
    mesh.positions.reserve(4 * faces);
    mesh.normals.reserve(4 * faces);
    mesh.colors.reserve(4 * faces);
    mesh.indices.reserve(6 * faces);
    const glm::vec3 anchor = model.Anchor();
    for (int y = 0; y < model.Height(); ++y) {
        for (int z = 0; z < model.Depth(); ++z) {
            for (int x = 0; x < model.Width(); ++x) {
                const int index = model.At(x, y, z);
                if (index == VoxelModel::kEmpty) {
                    continue;
                }
                const glm::vec3 cell(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
                const glm::vec4 base = model.Color(index);
                for (const Face& face : kFaces) {
                    if (model.Filled(x + face.normal.x, y + face.normal.y, z + face.normal.z)) {
                        continue;
                    }
                    // Taken before the corners are added, so it is the index of this face's first
                    // vertex.
                    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
                    // Shade darkens the colour alone; alpha keeps the model's value.
                    const glm::vec4 color(glm::vec3(base) * face.shade, base.a);
                    for (const glm::vec3& corner : face.corners) {
                        // The anchor is in cells, so it is subtracted before scaling and ends up
                        // at the mesh's origin. Cell 2, corner 1, anchor 1.5 and size 0.1 give
                        // 0.15.
                        mesh.positions.push_back((cell + corner - anchor) * voxelSize);
                        mesh.normals.push_back(glm::vec3(face.normal));
                        mesh.colors.push_back(color);
                    }
                    // Splits the quad along the diagonal from corner 0 to 2, keeping the winding:
                    // a face starting at vertex 4 gives 4, 5, 6 and 4, 6, 7.
                    for (std::uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u}) {
                        mesh.indices.push_back(first + offset);
                    }
                }
            }
        }
    }
    return mesh;
}

}  // namespace engine

/*
 * Appends flat shapes to a MeshData without sharing vertices between faces, so a face keeps its
 * own normal. AddRing and AddWall cut the circle into segments and pass them on to AddTriangle or
 * AddQuadFacing, which grow positions, normals and colours in step. Indices start from the
 * vertices already there, so shapes can follow one another in the same mesh.
 */
#include "platform/render/MeshBuilder.h"

#include <cmath>
#include <cstdint>

namespace engine {

namespace {
glm::vec3 OnCircle(float radius, float angle, float z) {
    return {radius * std::cos(angle), radius * std::sin(angle), z};
}
}  // namespace

void AddQuad(MeshData& mesh, const glm::vec3 (&corners)[4], const glm::vec3& normal, const glm::vec4& color) {
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    for (const glm::vec3& corner : corners) {
        mesh.positions.push_back(corner);
        mesh.normals.push_back(normal);
        mesh.colors.push_back(color);
    }
    // The two triangles share the diagonal from corner 0 to corner 2; with 4 vertices already in
    // the mesh the indices are 4, 5, 6 and 4, 6, 7.
    for (std::uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u}) {
        mesh.indices.push_back(first + offset);
    }
}

void AddQuadFacing(MeshData& mesh, const glm::vec3 (&corners)[4], float side, const glm::vec3& normal,
                   const glm::vec4& color) {
    if (side > 0.0f) {
        AddQuad(mesh, corners, normal, color);
    } else {
        // Swapping corners 1 and 3 reverses the winding; the normal is passed on as given, so the
        // caller must have turned it already.
        AddQuad(mesh, {corners[0], corners[3], corners[2], corners[1]}, normal, color);
    }
}

void AddTriangle(MeshData& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                 const glm::vec3& normal, const glm::vec4& color) {
    for (const glm::vec3& corner : {a, b, c}) {
        mesh.indices.push_back(static_cast<std::uint32_t>(mesh.positions.size()));
        mesh.positions.push_back(corner);
        mesh.normals.push_back(normal);
        mesh.colors.push_back(color);
    }
}

void AddRing(MeshData& mesh, int segments, float inner, float outer, float z, float side,
             const glm::vec4& color) {
    const float step = 2.0f * 3.14159265f / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        const float a0 = step * static_cast<float>(i);
        const float a1 = step * static_cast<float>(i + 1);
        const glm::vec3 normal(0.0f, 0.0f, side);
        // Without a hole the inner edge shrinks to a point, so a triangle replaces a quad that
        // would have two equal corners.
        if (inner <= 0.0f) {
            AddTriangle(mesh, {0.0f, 0.0f, z}, OnCircle(outer, side > 0.0f ? a0 : a1, z),
                        OnCircle(outer, side > 0.0f ? a1 : a0, z), normal, color);
        } else {
            AddQuadFacing(mesh,
                          {OnCircle(inner, a0, z), OnCircle(outer, a0, z), OnCircle(outer, a1, z),
                           OnCircle(inner, a1, z)},
                          side, normal, color);
        }
    }
}

void AddWall(MeshData& mesh, int segments, float radius, float z0, float z1, float side,
             const glm::vec4& color) {
    const float step = 2.0f * 3.14159265f / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        const float a0 = step * static_cast<float>(i);
        const float a1 = step * static_cast<float>(i + 1);
        // The direction halfway between the two edges is perpendicular to the flat face: with 4
        // segments the first face spans 0 to 90 degrees and its normal points to 45.
        const glm::vec3 normal = side * OnCircle(1.0f, 0.5f * (a0 + a1), 0.0f);
        AddQuadFacing(mesh,
                      {OnCircle(radius, a0, z0), OnCircle(radius, a1, z0), OnCircle(radius, a1, z1),
                       OnCircle(radius, a0, z1)},
                      side, normal, color);
    }
}

}  // namespace engine

#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/MeshData.h"

namespace engine {

// Building blocks for flat-shaded meshes: each appends its own vertices with one normal and colour.

/// Appends a quad whose corners run counter-clockwise seen from the side `normal` points to.
void AddQuad(MeshData& mesh, const glm::vec3 (&corners)[4], const glm::vec3& normal, const glm::vec4& color);

/// AddQuad for corners counter-clockwise seen from +`side`; with `side` -1 they are wound the other way.
void AddQuadFacing(MeshData& mesh, const glm::vec3 (&corners)[4], float side, const glm::vec3& normal,
                   const glm::vec4& color);

/// Appends the triangle a, b, c (counter-clockwise seen from the side `normal` points to).
void AddTriangle(MeshData& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                 const glm::vec3& normal, const glm::vec4& color);

/// Flat ring about the z axis between two radii (a disc when `inner` is 0) at depth `z`, facing +z when
/// `side` is 1 and -z when it is -1; `segments` around the circle.
void AddRing(MeshData& mesh, int segments, float inner, float outer, float z, float side,
             const glm::vec4& color);

/// Cylinder wall about the z axis of `radius` between depths z0 < z1, facing away from the axis when
/// `side` is 1 and towards it when -1; one flat normal per segment for the low-poly look.
void AddWall(MeshData& mesh, int segments, float radius, float z0, float z1, float side,
             const glm::vec4& color);

}  // namespace engine

#include "platform/render/MeshFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

const glm::vec4 kWhite(1.0f);
// Linear-space golds: the rim and the emboss brighter than the recessed face.
const glm::vec4 kGoldBright(1.0f, 0.62f, 0.08f, 1.0f);
const glm::vec4 kGold(0.90f, 0.50f, 0.04f, 1.0f);
const glm::vec4 kGoldDark(0.72f, 0.36f, 0.02f, 1.0f);

/// Appends a quad whose corners run counter-clockwise seen from the side `normal` points to.
void AddQuad(MeshData& mesh, const glm::vec3 (&corners)[4], const glm::vec3& normal, const glm::vec4& color) {
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    for (const glm::vec3& corner : corners) {
        mesh.positions.push_back(corner);
        mesh.normals.push_back(normal);
        mesh.colors.push_back(color);
    }
    for (std::uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u}) {
        mesh.indices.push_back(first + offset);
    }
}

/// AddQuad for corners counter-clockwise seen from +`side`; with `side` -1 they are wound the other way.
void AddQuadFacing(MeshData& mesh, const glm::vec3 (&corners)[4], float side, const glm::vec3& normal,
                   const glm::vec4& color) {
    if (side > 0.0f) {
        AddQuad(mesh, corners, normal, color);
    } else {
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

/// A face of the unit cube: centre `normal` * 0.5, spanned by `u` and `v` with u x v = normal.
void AddBoxFace(MeshData& mesh, const glm::vec3& normal, const glm::vec3& u, const glm::vec3& v) {
    const glm::vec3 c = normal * 0.5f;
    const glm::vec3 a = 0.5f * u;
    const glm::vec3 b = 0.5f * v;
    AddQuad(mesh, {c - a - b, c + a - b, c + a + b, c - a + b}, normal, kWhite);
}

glm::vec3 OnCircle(float radius, float angle, float z) {
    return {radius * std::cos(angle), radius * std::sin(angle), z};
}

/// Flat ring between two radii (a disc when `inner` is 0) at depth `z`, facing +z when `side` is 1 and -z
/// when it is -1.
void AddRing(MeshData& mesh, int segments, float inner, float outer, float z, float side,
             const glm::vec4& color) {
    const float step = 2.0f * 3.14159265f / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        const float a0 = step * static_cast<float>(i);
        const float a1 = step * static_cast<float>(i + 1);
        const glm::vec3 normal(0.0f, 0.0f, side);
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

/// Cylinder wall of `radius` between depths z0 < z1, facing away from the axis when `side` is 1
/// and towards it when -1; one flat normal per segment for the low-poly look.
void AddWall(MeshData& mesh, int segments, float radius, float z0, float z1, float side,
             const glm::vec4& color) {
    const float step = 2.0f * 3.14159265f / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        const float a0 = step * static_cast<float>(i);
        const float a1 = step * static_cast<float>(i + 1);
        const glm::vec3 normal = side * OnCircle(1.0f, 0.5f * (a0 + a1), 0.0f);
        AddQuadFacing(mesh,
                      {OnCircle(radius, a0, z0), OnCircle(radius, a1, z0), OnCircle(radius, a1, z1),
                       OnCircle(radius, a0, z1)},
                      side, normal, color);
    }
}

}  // namespace

MeshData MakeBox() {
    MeshData mesh;
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    AddBoxFace(mesh, x, y, z);
    AddBoxFace(mesh, -x, z, y);
    AddBoxFace(mesh, y, z, x);
    AddBoxFace(mesh, -y, x, z);
    AddBoxFace(mesh, z, x, y);
    AddBoxFace(mesh, -z, y, x);
    return mesh;
}

MeshData MakeCoin(int segments) {
    segments = std::max(segments, 3);
    constexpr float kRadius = 0.5f;
    constexpr float kRimInner = 0.40f;
    constexpr float kEmbossRadius = 0.22f;
    constexpr float kRimDepth = 0.075f;
    constexpr float kFaceDepth = 0.05f;
    constexpr float kEmbossDepth = 0.065f;

    MeshData mesh;
    AddWall(mesh, segments, kRadius, -kRimDepth, kRimDepth, 1.0f, kGold);
    for (float side : {1.0f, -1.0f}) {
        const auto depth = [side](float d) { return side * d; };
        const float rimLow = std::min(depth(kFaceDepth), depth(kRimDepth));
        const float rimHigh = std::max(depth(kFaceDepth), depth(kRimDepth));
        const float embossLow = std::min(depth(kFaceDepth), depth(kEmbossDepth));
        const float embossHigh = std::max(depth(kFaceDepth), depth(kEmbossDepth));
        AddRing(mesh, segments, kRimInner, kRadius, depth(kRimDepth), side, kGoldBright);
        AddWall(mesh, segments, kRimInner, rimLow, rimHigh, -1.0f, kGoldDark);
        AddRing(mesh, segments, kEmbossRadius, kRimInner, depth(kFaceDepth), side, kGold);
        AddWall(mesh, segments, kEmbossRadius, embossLow, embossHigh, 1.0f, kGoldBright);
        AddRing(mesh, segments, 0.0f, kEmbossRadius, depth(kEmbossDepth), side, kGoldBright);
    }
    return mesh;
}

MeshData MakeQuad() {
    MeshData mesh;
    AddQuad(mesh, {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}},
            {0.0f, 0.0f, 1.0f}, kWhite);
    return mesh;
}

}  // namespace engine

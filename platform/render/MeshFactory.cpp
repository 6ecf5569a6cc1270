#include "platform/render/MeshFactory.h"

#include "platform/render/MeshBuilder.h"

namespace engine {

namespace {

const glm::vec4 kWhite(1.0f);

/// A face of the unit cube: centre `normal` * 0.5, spanned by `u` and `v` with u x v = normal.
void AddBoxFace(MeshData& mesh, const glm::vec3& normal, const glm::vec3& u, const glm::vec3& v) {
    const glm::vec3 c = normal * 0.5f;
    const glm::vec3 a = 0.5f * u;
    const glm::vec3 b = 0.5f * v;
    AddQuad(mesh, {c - a - b, c + a - b, c + a + b, c - a + b}, normal, kWhite);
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

MeshData MakeQuad() {
    MeshData mesh;
    AddQuad(mesh, {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}},
            {0.0f, 0.0f, 1.0f}, kWhite);
    return mesh;
}

}  // namespace engine

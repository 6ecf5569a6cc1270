/*
 * Keeps uploaded meshes in a slot table and names them by slot index and generation. Add checks
 * the data, fills a free or new slot and returns its current generation; Remove frees the GL
 * objects, raises the generation and offers the slot for reuse. Once slot 0 has gone from
 * generation 1 to 2, handle {0, 1} finds nothing, while the next Add to that slot returns {0, 2}.
 * Uploading, removing and destruction need the GL context current.
 */
#include "platform/render/MeshRegistry.h"

#include <cstdio>

#include "platform/render/Gl.h"

namespace engine {

namespace {

constexpr int kFloatsPerVertex = 10;

void FreeBuffers(GpuMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vertexArray);
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
    // Zeroed names mark the slot as free for Find and let the destructor pass over it again, as GL
    // ignores deleting name 0.
    mesh.vertexArray = mesh.vertexBuffer = mesh.indexBuffer = 0;
    mesh.indexCount = 0;
}

}  // namespace

MeshRegistry::~MeshRegistry() {
    for (GpuMesh& mesh : slots_) {
        FreeBuffers(mesh);
    }
}

MeshHandle MeshRegistry::Add(const MeshData& mesh) {
    const std::size_t count = mesh.positions.size();
    if (mesh.Empty() || mesh.normals.size() != count || mesh.colors.size() != count) {
        std::fprintf(stderr,
                     "render: mesh not uploaded: %zu positions, %zu normals, %zu colours, %zu indices\n",
                     count, mesh.normals.size(), mesh.colors.size(), mesh.indices.size());
        return {};
    }
    // An index past the end would make a draw read outside the vertex buffer. This also turns away
    // a mesh with indices but no positions.
    for (std::uint32_t index : mesh.indices) {
        if (index >= count) {
            std::fprintf(stderr, "render: mesh not uploaded: index %u beyond %zu vertices\n", index, count);
            return {};
        }
    }
    std::vector<float> vertices;
    vertices.reserve(count * kFloatsPerVertex);
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3& p = mesh.positions[i];
        const glm::vec3& n = mesh.normals[i];
        const glm::vec4& c = mesh.colors[i];
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
    }

    std::uint32_t slot = 0;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    GpuMesh& gpu = slots_[slot];
    glGenVertexArrays(1, &gpu.vertexArray);
    glBindVertexArray(gpu.vertexArray);
    glGenBuffers(1, &gpu.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    // Ten floats make a stride of 40 bytes, with position at 0, normal at 12 and colour at 24.
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glGenBuffers(1, &gpu.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    // The vertex array records the index buffer binding, so it is unbound while that buffer is
    // still bound.
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(mesh.indices.size());
    return {slot, gpu.generation};
}

void MeshRegistry::Remove(MeshHandle handle) {
    // Stops a second Remove of one handle from listing its slot as free twice, which would give
    // two meshes the same slot.
    if (Find(handle) == nullptr) {
        return;
    }
    GpuMesh& gpu = slots_[handle.index];
    FreeBuffers(gpu);
    // Generation 0 is what a default handle carries, so it is skipped on wrap-around.
    gpu.generation = gpu.generation + 1 == 0 ? 1 : gpu.generation + 1;
    freeSlots_.push_back(handle.index);
}

// The pointer refers into `slots_`, so an Add that grows the vector can leave it dangling.
const GpuMesh* MeshRegistry::Find(MeshHandle handle) const {
    if (handle.generation == 0 || handle.index >= slots_.size()) {
        return nullptr;
    }
    const GpuMesh& gpu = slots_[handle.index];
    return gpu.generation == handle.generation && gpu.vertexArray != 0 ? &gpu : nullptr;
}

}  // namespace engine

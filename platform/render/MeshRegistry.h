#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/MeshData.h"
#include "platform/render/MeshHandle.h"

namespace engine {

/// A mesh in GPU buffers: interleaved position, normal and colour, 32-bit indices.
struct GpuMesh {
    unsigned int vertexArray = 0;
    unsigned int vertexBuffer = 0;
    unsigned int indexBuffer = 0;
    int indexCount = 0;
    /// Matches the handle's generation while the mesh lives.
    std::uint32_t generation = 1;
};

/// Owns the uploaded meshes; slots are reused, a generation per slot tells stale handles apart.
class MeshRegistry {
public:
    MeshRegistry() = default;
    ~MeshRegistry();
    MeshRegistry(const MeshRegistry&) = delete;
    MeshRegistry& operator=(const MeshRegistry&) = delete;

    /// Uploads; an invalid handle (and one log line) for an empty or inconsistent mesh.
    MeshHandle Add(const MeshData& mesh);
    /// Frees the buffers; stale or invalid handles are ignored.
    void Remove(MeshHandle handle);
    /// The live mesh a handle names, or nullptr.
    const GpuMesh* Find(MeshHandle handle) const;

private:
    std::vector<GpuMesh> slots_;
    std::vector<std::uint32_t> freeSlots_;
};

}  // namespace engine

#pragma once

#include <cstdint>

namespace engine {

/// Names a mesh uploaded to the renderer; reads as invalid once the mesh is released.
struct MeshHandle {
    std::uint32_t index = 0;
    /// 0 never names a mesh, so a default handle is invalid.
    std::uint32_t generation = 0;

    bool operator==(const MeshHandle&) const = default;
};

}  // namespace engine

#pragma once

#include "platform/render/MeshData.h"

namespace engine {

/// Unit cube spanning -0.5..0.5 on each axis: 24 vertices, flat outward normals, white.
MeshData MakeBox();

/// Unit square spanning -0.5..0.5 in the xy plane, facing +z: 4 vertices, white.
MeshData MakeQuad();

}  // namespace engine

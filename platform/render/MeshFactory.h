#pragma once

#include "platform/render/MeshData.h"

namespace engine {

/// Unit cube spanning -0.5..0.5 on each axis: 24 vertices, flat outward normals, white.
MeshData MakeBox();

/// Upright gold coin of diameter 1 and thickness 0.15, its faces towards +z and -z, so that
/// spinning about y shows it. A raised rim and an embossed centre catch the light on both faces.
/// `segments` around the circle; fewer than 3 counts as 3 (about 24 reads as round).
MeshData MakeCoin(int segments);

/// Unit square spanning -0.5..0.5 in the xy plane, facing +z: 4 vertices, white.
MeshData MakeQuad();

}  // namespace engine

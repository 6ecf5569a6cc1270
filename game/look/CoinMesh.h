#pragma once

#include "platform/render/MeshData.h"

/// Upright gold coin of diameter 1 and thickness 0.15, its faces towards +z and -z, so that
/// spinning about y shows it. A raised rim and an embossed centre catch the light on both faces.
/// `segments` around the circle; fewer than 3 counts as 3 (about 24 reads as round).
engine::MeshData MakeCoin(int segments);

#pragma once

#include "platform/render/MeshData.h"
#include "platform/render/VoxelModel.h"

namespace engine {

/// Builds the visible surface of `model`: one quad per face between a filled voxel and an empty
/// neighbour or the grid's edge, flat normals, the palette colour with a slight shade per face
/// direction. Positions are (voxel corner - anchor) * `voxelSize`, so the anchor sits at the origin.
/// `voxelSize` in world units per voxel (characters use about 0.08 to 0.1).
MeshData MeshVoxels(const VoxelModel& model, float voxelSize);

/// The number of quads MeshVoxels() makes for `model` (each costs 4 vertices and 6 indices, 184 bytes).
int VoxelSurfaceFaces(const VoxelModel& model);

/// The most quads a model may need: 12 MB of mesh. A solid 64 x 64 x 64 model needs 24576; a model whose
/// surface is far larger (a checkerboard of single voxels) is refused by the loaders.
constexpr int kMaxVoxelFaces = 65536;

}  // namespace engine

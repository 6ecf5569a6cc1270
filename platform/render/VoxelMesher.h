#pragma once

#include "platform/render/MeshData.h"
#include "platform/render/VoxelModel.h"

namespace engine {

/// Builds the visible surface of `model`: one quad per face between a filled voxel and an empty
/// neighbour or the grid's edge, flat normals, the palette colour with a slight shade per face
/// direction. Positions are (voxel corner - anchor) * `voxelSize`, so the anchor sits at the origin.
/// `voxelSize` in world units per voxel (characters use about 0.08 to 0.1).
MeshData MeshVoxels(const VoxelModel& model, float voxelSize);

}  // namespace engine

/*
 * Builds the coin's mesh from flat rings and round walls, all appended to one MeshData. The outer
 * edge is made once; each face then adds its rim, recess and embossed centre, working from the
 * outside in.
 */
#include "game/look/CoinMesh.h"

#include <algorithm>

#include "platform/render/MeshBuilder.h"

using engine::AddRing;
using engine::AddWall;

namespace {
// Linear-space golds: the rim and the emboss brighter than the recessed face.
const glm::vec4 kGoldBright(1.0f, 0.62f, 0.08f, 1.0f);
const glm::vec4 kGold(0.90f, 0.50f, 0.04f, 1.0f);
const glm::vec4 kGoldDark(0.72f, 0.36f, 0.02f, 1.0f);
}  // namespace

engine::MeshData MakeCoin(int segments) {
    segments = std::max(segments, 3);
    constexpr float kRadius = 0.5f;
    constexpr float kRimInner = 0.40f;
    constexpr float kEmbossRadius = 0.22f;
    constexpr float kRimDepth = 0.075f;
    constexpr float kFaceDepth = 0.05f;
    constexpr float kEmbossDepth = 0.065f;

    engine::MeshData mesh;
    AddWall(mesh, segments, kRadius, -kRimDepth, kRimDepth, 1.0f, kGold);
    // `side` mirrors the depths and also gives the rings their facing.
    for (float side : {1.0f, -1.0f}) {
        const auto depth = [side](float d) { return side * d; };
        // Mirroring swaps the order: on the back the face lies at -0.05 and the rim at -0.075, so
        // min and max keep the wall's lower end first.
        const float rimLow = std::min(depth(kFaceDepth), depth(kRimDepth));
        const float rimHigh = std::max(depth(kFaceDepth), depth(kRimDepth));
        const float embossLow = std::min(depth(kFaceDepth), depth(kEmbossDepth));
        const float embossHigh = std::max(depth(kFaceDepth), depth(kEmbossDepth));
        AddRing(mesh, segments, kRimInner, kRadius, depth(kRimDepth), side, kGoldBright);
        AddWall(mesh, segments, kRimInner, rimLow, rimHigh, -1.0f, kGoldDark);
        AddRing(mesh, segments, kEmbossRadius, kRimInner, depth(kFaceDepth), side, kGold);
        AddWall(mesh, segments, kEmbossRadius, embossLow, embossHigh, 1.0f, kGoldBright);
        // An inner radius of 0 closes the centre into a disc. At depth 0.065 it stands above the
        // face but stays below the rim.
        AddRing(mesh, segments, 0.0f, kEmbossRadius, depth(kEmbossDepth), side, kGoldBright);
    }
    return mesh;
}

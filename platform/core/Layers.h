#pragma once

#include <cstdint>
#include <string>

namespace engine {

/// The layer name table: 32 layers, a few of them predefined.
class Layers {
public:
    static constexpr int kDefault = 0;
    /// Objects on this layer are skipped by ray and sweep queries.
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kUI = 5;
    static constexpr int kCount = 32;

    /// Names a layer (0..31).
    static void Define(int layer, const std::string& name);
    /// Layer number for a name, or -1.
    static int NameToLayer(const std::string& name);
    static std::uint32_t Mask(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
};

}  // namespace engine

/*
 * Maps layer numbers to names through one table, which starts with five names filled in and
 * returns to them on a StaticState reset.
 */
#include "platform/core/Layers.h"

#include <array>

#include "platform/core/Misuse.h"
#include "platform/core/StaticState.h"

namespace engine {

namespace {
std::array<std::string, 32> Defaults() {
    std::array<std::string, 32> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        // The reset must run after this initializer has ended, since it enters Names() again.
        StaticState::Register([] { Names() = Defaults(); });
        return Defaults();
    }();
    return names;
}
}  // namespace

void Layers::Define(int layer, const std::string& name) {
    if (layer < 0 || layer >= kCount) {
        ENGINE_MISUSE("layer " + std::to_string(layer) + " is beyond the layers (0..31): '" + name +
                      "' is not defined");
        return;
    }
    Names()[layer] = name;
}

int Layers::NameToLayer(const std::string& name) {
    for (int i = 0; i < 32; ++i) {
        // Unnamed layers hold empty strings, so without the check an empty name would match layer
        // 3 of the defaults. Among duplicates the lowest number wins.
        if (!name.empty() && Names()[i] == name) {
            return i;
        }
    }
    return -1;
}

}  // namespace engine

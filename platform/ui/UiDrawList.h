#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/ui/Rect.h"

namespace engine {

class UiImage;

/// One instanced quad of the UI shader. `local` coordinates run over 0..size; the quad's screen
/// position is origin + axisX * local.x + axisY * local.y (pixels).
struct UiInstance {
    enum Mode { Shape = 0, Picture = 1, Glyph = 2 };
    /// origin.xy, axisX.xy
    glm::vec4 placement{0.0f};
    /// axisY.xy, size.xy (local units)
    glm::vec4 extent{0.0f};
    /// u0, v0, u1, v1
    glm::vec4 uv{0.0f};
    /// Premultiplied fill colour.
    glm::vec4 color{0.0f};
    /// Premultiplied border or outline colour.
    glm::vec4 color2{0.0f};
    /// Shape/picture: corner radius, border width, softness (local units), mode.
    /// Glyph: outline reach, unused, softness (distance-field units), mode.
    glm::vec4 params{0.0f};
    /// Radial fill amount (0..1) and whether it applies (1), unused, unused.
    glm::vec4 fill{0.0f};
};

/// What a batch samples: nothing (shapes), the glyph atlas, or one picture.
struct UiTextureSource {
    enum Kind { None, Atlas, Picture };
    Kind kind = None;
    const UiImage* image = nullptr;
    bool operator==(const UiTextureSource&) const = default;
};

/// A run of instances drawn with one call: same texture, same clip.
struct UiBatch {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    UiTextureSource texture;
    bool clipped = false;
    /// Scissor rectangle in pixels, origin top-left.
    Rect clip;
};

/// The instances of every canvas in draw order, cut into batches. Cleared and refilled each drawn
/// frame without giving its memory back.
class UiDrawList {
public:
    void Clear();
    void Add(const UiInstance& instance, UiTextureSource texture, bool clipped, const Rect& clip);

    const std::vector<UiInstance>& Instances() const { return instances_; }
    const std::vector<UiBatch>& Batches() const { return batches_; }

private:
    std::vector<UiInstance> instances_;
    std::vector<UiBatch> batches_;
};

}  // namespace engine

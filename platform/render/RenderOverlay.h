#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// Something drawn over a finished frame, after every camera (the UI). The target's framebuffer is
/// bound with a full viewport; the overlay leaves depth testing off and may change blend state.
class RenderOverlay {
public:
    virtual ~RenderOverlay() = default;
    /// Draws over a target of `size` pixels.
    virtual void DrawOverlay(glm::ivec2 size) = 0;
    /// Draws nothing visible with every kind of draw the overlay makes, so that their shaders are built
    /// before the first frame (see `Renderer::WarmUp`).
    virtual void WarmUp(glm::ivec2 size) { (void)size; }
};

}  // namespace engine

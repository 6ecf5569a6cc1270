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
    /// When a warm-up runs: before the first frame, or in the waits after it.
    enum class Stage { FirstFrame, Later };
    /// Draws nothing visible with the kinds of draw the overlay makes in a first frame, or with all
    /// the others, so that their shaders are built before a frame needs them (see `Renderer::WarmUp`).
    virtual void WarmUp(glm::ivec2 size, Stage stage) {
        (void)size;
        (void)stage;
    }
    /// Kinds of draw a frame made before they were warmed.
    virtual int ColdDraws() const { return 0; }
};

}  // namespace engine

#pragma once

#include <memory>

#include <glm/vec4.hpp>

#include "platform/render/GlProgram.h"
#include "platform/render/RenderTarget.h"

namespace engine {

/// Scales a rectangle of one render target into a rectangle of another, bilinear, with a draw. A
/// framebuffer blit does the same, but a software renderer builds shaders of its own for it on first
/// use (tens of milliseconds in some frame of the game); this program is built and warmed with the
/// others. Needs the GL context current.
class TargetBlit {
public:
    TargetBlit() = default;
    ~TargetBlit();
    TargetBlit(const TargetBlit&) = delete;
    TargetBlit& operator=(const TargetBlit&) = delete;

    /// Builds the shader; false (and one log line) if it cannot.
    bool Create();

    /// Draws `fromRect` of `from` over `toRect` of `to` (x, y, width, height in pixels, origin
    /// bottom-left), sampling at each target pixel's centre as a linear framebuffer blit does; with
    /// `opaque` every pixel drawn gets alpha 1. Leaves blending, depth test and scissor off, texture
    /// unit 0 active and an empty vertex array bound.
    void Draw(const RenderTarget& from, const glm::ivec4& fromRect, const RenderTarget& to,
              const glm::ivec4& toRect, bool opaque = false) const;

private:
    std::unique_ptr<GlProgram> program_;
    int sourceUniform_ = -1;
    int sourceRectUniform_ = -1;
    int opaqueUniform_ = -1;
    int targetRectUniform_ = -1;
    unsigned int vertexArray_ = 0;
};

}  // namespace engine

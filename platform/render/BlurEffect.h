#pragma once

#include <memory>

#include <glm/vec4.hpp>

#include "platform/render/GlProgram.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/TargetBlit.h"

namespace engine {

/// Frosted-glass blur: downsample to a quarter, separable Gaussian passes of growing width, upsample.
class BlurEffect {
public:
    /// Builds the blur program; false (and one log line) on failure.
    bool Create();

    /// Blurs the pixels of `target` inside `rect` (x, y, width, height in pixels, origin bottom-left)
    /// in place, scaling down and up with `blit`. Expects an empty vertex array to be bound.
    void Apply(const RenderTarget& target, const glm::ivec4& rect, const TargetBlit& blit);
    /// Draws one pass of each kind `Apply` makes for that `rect`, so that a software renderer builds
    /// their code: a blur pass and the scaled copy back into `target` (the halving copies are
    /// `blit`'s copies into targets without depth, like any read-back's).
    void WarmUp(const RenderTarget& target, const glm::ivec4& rect, const TargetBlit& blit);

private:
    bool ResizeTargets(const glm::ivec4& rect);
    void UseProgram(glm::ivec2 quarterSize);

    std::unique_ptr<GlProgram> program_;
    int sourceUniform_ = -1;
    int stepUniform_ = -1;
    int texelUniform_ = -1;
    RenderTarget half_;
    RenderTarget quarter_;
    RenderTarget scratch_;
};

}  // namespace engine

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

private:
    std::unique_ptr<GlProgram> program_;
    int sourceUniform_ = -1;
    int stepUniform_ = -1;
    RenderTarget half_;
    RenderTarget quarter_;
    RenderTarget scratch_;
};

}  // namespace engine

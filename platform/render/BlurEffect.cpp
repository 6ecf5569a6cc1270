/*
 * Blurs a rectangle of a render target in place: shrinks it to a quarter size, alternates
 * horizontal and vertical passes between two quarter-size textures, and stretches the result back
 * over the rectangle. `Create` must have succeeded before `Apply` or `WarmUp`, which both use the
 * program it builds.
 */
#include "platform/render/BlurEffect.h"

#include <glm/common.hpp>

#include "platform/render/Gl.h"
#include "platform/render/ShaderSources.h"

namespace engine {

namespace {

// Two rounds at one and two texels spread: about 16 screen pixels of softness at a quarter size.
constexpr int kRounds = 2;

glm::ivec4 Whole(const RenderTarget& target) {
    return {0, 0, target.Size().x, target.Size().y};
}

}  // namespace

bool BlurEffect::Create() {
    program_ = GlProgram::Build("blur", shaders::kFullscreenVertex, shaders::kBlurFragment);
    if (!program_) {
        return false;
    }
    sourceUniform_ = program_->Uniform("uSource");
    stepUniform_ = program_->Uniform("uStep");
    texelUniform_ = program_->Uniform("uTexel");
    return true;
}

bool BlurEffect::ResizeTargets(const glm::ivec4& rect) {
    // `z` and `w` are width and height: 1280 × 720 gives 640 × 360, then 320 × 180. The minimum of
    // 1 keeps a sliver such as 3 × 1 from getting an empty texture.
    const glm::ivec2 halfSize = glm::max(glm::ivec2(rect.z, rect.w) / 2, glm::ivec2(1));
    const glm::ivec2 quarterSize = glm::max(halfSize / 2, glm::ivec2(1));
    return half_.Resize(halfSize, false) && quarter_.Resize(quarterSize, false) &&
           scratch_.Resize(quarterSize, false);
}

void BlurEffect::UseProgram(glm::ivec2 quarterSize) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    program_->Use();
    // The sampler reads unit 1, and that unit stays active on return, so the caller's texture
    // binds land where the shader looks.
    glUniform1i(sourceUniform_, 1);
    glActiveTexture(GL_TEXTURE1);
    glViewport(0, 0, quarterSize.x, quarterSize.y);
    const glm::vec2 texel = 1.0f / glm::vec2(quarterSize);
    glUniform2f(texelUniform_, texel.x, texel.y);
}

void BlurEffect::Apply(const RenderTarget& target, const glm::ivec4& rect, const TargetBlit& blit) {
    if (!ResizeTargets(rect)) {
        return;
    }
    // Halving twice averages every source pixel; one big step would skip most of them.
    blit.Draw(target, rect, half_, Whole(half_));
    blit.Draw(half_, Whole(half_), quarter_, Whole(quarter_));

    const glm::ivec2 quarterSize = quarter_.Size();
    UseProgram(quarterSize);
    const glm::vec2 texel = 1.0f / glm::vec2(quarterSize);
    for (int round = 0; round < kRounds; ++round) {
        const float spread = static_cast<float>(round + 1);
        // A texture can't be sampled while it is drawn into, so the horizontal pass goes from
        // quarter to scratch and the vertical one back, leaving each round's result in `quarter_`.
        // At 320 wide the horizontal step is 1/320, then 2/320.
        glBindFramebuffer(GL_FRAMEBUFFER, scratch_.Framebuffer());
        glBindTexture(GL_TEXTURE_2D, quarter_.ColorTexture());
        glUniform2f(stepUniform_, texel.x * spread, 0.0f);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindFramebuffer(GL_FRAMEBUFFER, quarter_.Framebuffer());
        glBindTexture(GL_TEXTURE_2D, scratch_.ColorTexture());
        glUniform2f(stepUniform_, 0.0f, texel.y * spread);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glActiveTexture(GL_TEXTURE0);
    blit.Draw(quarter_, Whole(quarter_), target, rect);
    // Depth clears obey this mask too, so leaving it off would disable the next one.
    glDepthMask(GL_TRUE);
}

// Runs one pass without reading `target`, yet still draws over `rect`, so whatever the rectangle
// held is lost.
void BlurEffect::WarmUp(const RenderTarget& target, const glm::ivec4& rect, const TargetBlit& blit) {
    if (!ResizeTargets(rect)) {
        return;
    }
    UseProgram(quarter_.Size());
    glBindFramebuffer(GL_FRAMEBUFFER, scratch_.Framebuffer());
    glBindTexture(GL_TEXTURE_2D, quarter_.ColorTexture());
    glUniform2f(stepUniform_, 0.0f, 0.0f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glActiveTexture(GL_TEXTURE0);
    blit.Draw(scratch_, Whole(scratch_), target, rect);
    glDepthMask(GL_TRUE);
}

}  // namespace engine

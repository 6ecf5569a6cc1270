/*
 * Draws one target's rectangle into another with a fullscreen triangle confined by the viewport.
 * Create has to succeed first, since Draw uses the program without checking it. Draw also leaves
 * the destination framebuffer and its viewport set, so the next pass must set its own.
 */
#include "platform/render/TargetBlit.h"

#include "platform/render/Gl.h"
#include "platform/render/ShaderSources.h"

namespace engine {

namespace {
// A unit of its own, so the lit pass's shadow map on unit 0 stays bound.
constexpr int kSourceUnit = 1;
}  // namespace

TargetBlit::~TargetBlit() {
    glDeleteVertexArrays(1, &vertexArray_);
}

bool TargetBlit::Create() {
    program_ = GlProgram::Build("scale", shaders::kFullscreenVertex, shaders::kScaleFragment);
    if (!program_) {
        return false;
    }
    sourceUniform_ = program_->Uniform("uSource");
    sourceRectUniform_ = program_->Uniform("uSourceRect");
    opaqueUniform_ = program_->Uniform("uOpaque");
    targetRectUniform_ = program_->Uniform("uTargetRect");
    glGenVertexArrays(1, &vertexArray_);
    return true;
}

// The two targets must be different ones: sampling a texture while drawing into it gives undefined
// results.
void TargetBlit::Draw(const RenderTarget& from, const glm::ivec4& fromRect, const RenderTarget& to,
                      const glm::ivec4& toRect, bool opaque) const {
    // Empty sizes are turned away before they become divisors below.
    if (from.Framebuffer() == 0 || to.Framebuffer() == 0 || from.Size().x <= 0 || from.Size().y <= 0 ||
        toRect.z <= 0 || toRect.w <= 0) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, to.Framebuffer());
    glViewport(toRect.x, toRect.y, toRect.z, toRect.w);
    // Any of these left on by an earlier pass could cut, reject or mix the pixels instead of
    // replacing them.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    program_->Use();
    glUniform1i(sourceUniform_, kSourceUnit);
    const glm::vec2 size(from.Size());
    // Pixels become texture coordinates here: x 50 and width 100 in a source 200 wide give 0.25
    // and 0.5.
    glUniform4f(sourceRectUniform_, static_cast<float>(fromRect.x) / size.x,
                static_cast<float>(fromRect.y) / size.y, static_cast<float>(fromRect.z) / size.x,
                static_cast<float>(fromRect.w) / size.y);
    // The size goes in as its inverse, so the shader multiplies per pixel instead of dividing.
    glUniform4f(targetRectUniform_, static_cast<float>(toRect.x), static_cast<float>(toRect.y),
                1.0f / static_cast<float>(toRect.z), 1.0f / static_cast<float>(toRect.w));
    glUniform1f(opaqueUniform_, opaque ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0 + kSourceUnit);
    glBindTexture(GL_TEXTURE_2D, from.ColorTexture());
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Later code that binds a texture without choosing a unit expects unit 0.
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine

/*
 * Takes a finished target out in two independent ways: Present draws it to the window, Read
 * fetches it into memory. Present needs a successful Create, while Read uses no shader and makes
 * its pixel buffer on first use, keeping it for later calls.
 */
#include "platform/render/TargetCopy.h"

#include "platform/render/Gl.h"
#include "platform/render/PackBufferCopy.h"
#include "platform/render/ShaderSources.h"

namespace engine {

TargetCopy::~TargetCopy() {
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vertexArray_);
}

bool TargetCopy::Create() {
    program_ = GlProgram::Build("copy", shaders::kFullscreenVertex, shaders::kCopyFragment);
    if (!program_) {
        return false;
    }
    sourceUniform_ = program_->Uniform("uSource");
    glGenVertexArrays(1, &vertexArray_);
    return true;
}

void TargetCopy::Present(const RenderTarget& source) {
    if (source.Framebuffer() == 0) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The viewport takes the source's size, not the window's, so nothing is scaled.
    glViewport(0, 0, source.Size().x, source.Size().y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    program_->Use();
    glUniform1i(sourceUniform_, 0);
    // This replaces the texture on unit 0, so a lit pass drawn afterwards has to bind its shadow
    // map again.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.ColorTexture());
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

bool TargetCopy::Read(const RenderTarget& source, Image& out) {
    const glm::ivec2 size = source.Size();
    if (source.Framebuffer() == 0) {
        return false;
    }
    // Four bytes per RGBA pixel: 1920 × 1080 gives rows of 7680 bytes and 8294400 in total.
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    const std::size_t bytes = row * static_cast<std::size_t>(size.y);
    if (buffer_ == 0) {
        glGenBuffers(1, &buffer_);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_);
    // Storage is renewed only when the byte count changes, so repeated reads of one size allocate
    // nothing on the GPU.
    if (bytes != bufferBytes_) {
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
        bufferBytes_ = bytes;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source.Framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With a pack buffer bound, the null pointer means offset 0 in that buffer, not client memory.
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The buffer is not passed along, so it must still be bound here.
    return CopyPackBufferTopRowFirst(size.x, size.y, copy_, out);
}

}  // namespace engine

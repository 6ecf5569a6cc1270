/*
 * Copies a scaled-down frame into a pixel pack buffer on one request and hands out its pixels on a
 * later call. One buffer serves all requests, so a pending copy must be taken before the next can
 * start.
 */
#include "platform/render/AsyncReadback.h"

#include "platform/render/Gl.h"
#include "platform/render/PackBufferCopy.h"
#include "platform/render/Renderer.h"

namespace engine {

AsyncReadback::~AsyncReadback() {
    if (buffer_ != 0) {
        glDeleteBuffers(1, &buffer_);
    }
}

bool AsyncReadback::Prepare(int width, int height) {
    // A pending copy still needs the buffer and its recorded size, so nothing may be resized until
    // it is taken.
    if (pending_ || width <= 0 || height <= 0 || !small_.Resize({width, height}, false)) {
        return false;
    }
    if (buffer_ == 0) {
        glGenBuffers(1, &buffer_);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_);
    if (width != width_ || height != height_) {
        // Four bytes per RGBA pixel: 64 × 36 needs 9216.
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(width) * height * 4, nullptr,
                     GL_STREAM_READ);
        width_ = width;
        height_ = height;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return true;
}

bool AsyncReadback::Request(Renderer& renderer, int width, int height, Image& earlier) {
    // Taking first clears `pending_`, without which `Prepare` would refuse; a failure after this
    // still reports the earlier pixels.
    const bool took = Take(earlier);
    if (!Prepare(width, height) || !renderer.BlitTarget(small_, true)) {
        return took;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, small_.Framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With a pack buffer bound the read only queues the copy; nothing waits here.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    pending_ = true;
    return took;
}

bool AsyncReadback::Finish(Image& out) {
    return Take(out);
}

bool AsyncReadback::Take(Image& out) {
    if (!pending_) {
        return false;
    }
    pending_ = false;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_);
    return CopyPackBufferTopRowFirst(width_, height_, copy_, out);
}

}  // namespace engine

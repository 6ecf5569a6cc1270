#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// An offscreen framebuffer: an RGBA8 colour texture (bilinear) and optionally a 24-bit depth buffer.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// (Re)creates the storage when the size changes; false (and one log line) if incomplete.
    bool Resize(glm::ivec2 size, bool withDepth);

    unsigned int Framebuffer() const { return framebuffer_; }
    unsigned int ColorTexture() const { return color_; }
    glm::ivec2 Size() const { return size_; }

private:
    void Release();

    unsigned int framebuffer_ = 0;
    unsigned int color_ = 0;
    unsigned int depth_ = 0;
    glm::ivec2 size_{0};
};

}  // namespace engine

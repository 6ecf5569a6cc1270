#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/GlProgram.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTarget.h"

namespace engine {

/// Copies a render target's pixels: onto the window with a draw (which the driver's shader cache keeps,
/// where a framebuffer blit builds shaders of its own on first use), or into memory through a pixel
/// buffer, whose one copy out puts the rows top first into storage that is neither zero-filled nor
/// temporary. Needs the GL context current.
class TargetCopy {
public:
    TargetCopy() = default;
    ~TargetCopy();
    TargetCopy(const TargetCopy&) = delete;
    TargetCopy& operator=(const TargetCopy&) = delete;

    /// Builds the shader; false (and one log line) if it cannot.
    bool Create();

    /// Draws `source` over the default framebuffer, pixel for pixel, from its lower left corner.
    void Present(const RenderTarget& source);
    /// Reads `source` into `out`, top row first, reusing `out`'s storage; false when it has none.
    bool Read(const RenderTarget& source, Image& out);

private:
    std::unique_ptr<GlProgram> program_;
    int sourceUniform_ = -1;
    unsigned int vertexArray_ = 0;
    unsigned int buffer_ = 0;
    std::size_t bufferBytes_ = 0;
    // Where the browser build copies the buffer, which it cannot map.
    std::vector<std::uint8_t> copy_;
};

}  // namespace engine

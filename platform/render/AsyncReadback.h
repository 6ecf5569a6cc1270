#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Image.h"
#include "platform/render/RenderTarget.h"

namespace engine {

class Renderer;

/// Reads small copies of the frame being drawn back to memory without stalling the frame: a
/// request scales the target being drawn into a small target on the GPU and starts copying it
/// into a pixel buffer; its pixels are taken at the next request (or `Finish`), by which time the
/// copy has long completed. Pixels come out opaque, top row first. Needs the GL context current.
class AsyncReadback {
public:
    AsyncReadback() = default;
    ~AsyncReadback();
    AsyncReadback(const AsyncReadback&) = delete;
    AsyncReadback& operator=(const AsyncReadback&) = delete;

    /// Starts reading the target being drawn at width × height (in the after-main-camera hook).
    /// When an earlier request was pending, its pixels go into `earlier` and true is returned.
    bool Request(Renderer& renderer, int width, int height, Image& earlier);
    /// Takes the pending request's pixels, if any.
    bool Finish(Image& out);
    /// Makes the target and buffer for requests of width × height now, so that the first one does
    /// not; false while a request is pending or when the target cannot be made (logged).
    bool Prepare(int width, int height);
    bool Pending() const { return pending_; }

private:
    bool Take(Image& out);

    RenderTarget small_;
    unsigned int buffer_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool pending_ = false;
    // Where the browser build copies the buffer, which it cannot map.
    std::vector<std::uint8_t> copy_;
};

}  // namespace engine

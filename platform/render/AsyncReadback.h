#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/Image.h"
#include "platform/render/RenderTarget.h"

namespace engine {

class Renderer;

/// Reads small copies of the frame being drawn back to memory without the frame waiting for them: a
/// request scales the target being drawn into a small target on the GPU, behind a fence; once that
/// copy is done (a frame or two later, `Poll`) its pixels are read into a pixel buffer, behind another
/// fence, and once that is done they are taken. Up to three requests are in flight, each in a slot of
/// its own, and come out in the order they were made. A software renderer (llvmpipe) waits for the
/// drawing wherever its pixels are read, so nothing is read before its fence says it is drawn. Pixels
/// come out opaque, top row first. Needs the GL context current.
class AsyncReadback {
public:
    AsyncReadback() = default;
    ~AsyncReadback();
    AsyncReadback(const AsyncReadback&) = delete;
    AsyncReadback& operator=(const AsyncReadback&) = delete;

    /// Starts reading the target being drawn at width × height (in the after-main-camera hook).
    /// When the oldest earlier request is done, its pixels go into `earlier` and true is returned;
    /// when every slot is taken, the oldest is finished (waited for) to make room.
    bool Request(Renderer& renderer, int width, int height, Image& earlier);
    /// Takes the oldest request's pixels if they are there, without waiting (and moves the others on).
    bool Poll(Image& out);
    /// Takes the oldest request's pixels, waiting for them if they are not there yet; false when none
    /// is pending.
    bool Finish(Image& out);
    /// Makes the targets and buffers of the free slots for requests of width × height now, so that
    /// requests do not; false when one cannot be made (logged) or no slot is free.
    bool Prepare(int width, int height);
    bool Pending() const { return count_ > 0; }

private:
    static constexpr int kSlots = 3;

    struct Slot {
        RenderTarget small;
        unsigned int buffer = 0;
        int width = 0;
        int height = 0;
        /// A GLsync: after the scaled copy, then (once `reading`) after the read into the buffer.
        void* fence = nullptr;
        bool reading = false;
    };

    bool PrepareSlot(Slot& slot, int width, int height);
    // Moves the slot on when its fence is done (or at once when `wait`); true once its pixels are in
    // the buffer and can be taken.
    bool Advance(Slot& slot, bool wait);
    bool Take(Slot& slot, Image& out);

    std::array<Slot, kSlots> slots_;
    int oldest_ = 0;
    int count_ = 0;
    // Where the browser build copies the buffer, which it cannot map.
    std::vector<std::uint8_t> copy_;
};

}  // namespace engine

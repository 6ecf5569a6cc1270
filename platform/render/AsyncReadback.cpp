#include "platform/render/AsyncReadback.h"

#include "platform/render/Gl.h"
#include "platform/render/PackBufferCopy.h"
#include "platform/render/Renderer.h"

namespace engine {

namespace {

void DeleteFence(void*& fence) {
    if (fence != nullptr) {
        glDeleteSync(static_cast<GLsync>(fence));
        fence = nullptr;
    }
}

// A fence after what has been queued so far, sent on to the driver so that it is reached.
void* NewFence() {
    void* fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    return fence;
}

bool Done(void* fence) {
    const GLenum state = glClientWaitSync(static_cast<GLsync>(fence), 0, 0);
    return state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
}

}  // namespace

AsyncReadback::~AsyncReadback() {
    for (Slot& slot : slots_) {
        DeleteFence(slot.fence);
        if (slot.buffer != 0) {
            glDeleteBuffers(1, &slot.buffer);
        }
    }
}

bool AsyncReadback::PrepareSlot(Slot& slot, int width, int height) {
    if (width <= 0 || height <= 0 || !slot.small.Resize({width, height}, false)) {
        return false;
    }
    if (slot.buffer == 0) {
        glGenBuffers(1, &slot.buffer);
    }
    if (width != slot.width || height != slot.height) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(width) * height * 4, nullptr,
                     GL_STREAM_READ);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        slot.width = width;
        slot.height = height;
    }
    return true;
}

bool AsyncReadback::Prepare(int width, int height) {
    if (count_ == kSlots) {
        return false;
    }
    for (int i = count_; i < kSlots; ++i) {
        if (!PrepareSlot(slots_[static_cast<std::size_t>((oldest_ + i) % kSlots)], width, height)) {
            return false;
        }
    }
    return true;
}

bool AsyncReadback::Request(Renderer& renderer, int width, int height, Image& earlier) {
    bool took = Poll(earlier);
    if (count_ == kSlots) {
        // The GPU is three requests behind: this one waits for the oldest rather than dropping a frame.
        took = Finish(earlier) || took;
    }
    Slot& slot = slots_[static_cast<std::size_t>((oldest_ + count_) % kSlots)];
    if (!PrepareSlot(slot, width, height) || !renderer.BlitTarget(slot.small, true)) {
        return took;
    }
    slot.fence = NewFence();
    slot.reading = false;
    ++count_;
    return took;
}

bool AsyncReadback::Advance(Slot& slot, bool wait) {
    if (!slot.reading) {
        if (!wait && !Done(slot.fence)) {
            return false;
        }
        DeleteFence(slot.fence);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
        // Each read goes into fresh storage: a browser keeps a shadow copy of a read buffer, which it
        // drops with a warning when the same storage is written again, even after it was read.
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(slot.width) * slot.height * 4, nullptr,
                     GL_STREAM_READ);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, slot.small.Framebuffer());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The scaled copy is drawn: the read only copies it into the buffer.
        glReadPixels(0, 0, slot.width, slot.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        slot.reading = true;
        slot.fence = NewFence();
    }
    return wait || Done(slot.fence);
}

bool AsyncReadback::Take(Slot& slot, Image& out) {
    DeleteFence(slot.fence);
    slot.reading = false;
    oldest_ = (oldest_ + 1) % kSlots;
    --count_;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    return CopyPackBufferTopRowFirst(slot.width, slot.height, copy_, out);
}

bool AsyncReadback::Poll(Image& out) {
    bool oldestReady = false;
    for (int i = 0; i < count_; ++i) {
        const bool ready = Advance(slots_[static_cast<std::size_t>((oldest_ + i) % kSlots)], false);
        oldestReady = oldestReady || (i == 0 && ready);
    }
    return oldestReady && Take(slots_[static_cast<std::size_t>(oldest_)], out);
}

bool AsyncReadback::Finish(Image& out) {
    if (count_ == 0) {
        return false;
    }
    Slot& slot = slots_[static_cast<std::size_t>(oldest_)];
    Advance(slot, true);
    return Take(slot, out);
}

}  // namespace engine

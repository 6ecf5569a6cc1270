/*
 * Keeps the frames behind a shared pointer, so giving them up here frees the pixels only when no
 * one else holds them.
 */
#include "platform/capture/RecordedClip.h"

namespace engine {

RecordedClip::RecordedClip(ClipFrames frames, int width, int height, int frameRate, ClipFrames unused)
    : frames_(std::make_shared<ClipFrames>(std::move(frames))),
      unused_(std::move(unused)),
      width_(width),
      height_(height),
      frameRate_(frameRate) {}

void RecordedClip::Dispose() {
    frames_.reset();
    unused_.clear();
}

ClipFrames RecordedClip::Reclaim() {
    ClipFrames frames;
    frames.swap(unused_);
    // Only the main thread hands out holds, so a count of one cannot grow meanwhile.
    if (frames_ && frames_.use_count() == 1) {
        // Moves each image out, so the pixel buffers change owner without being copied.
        for (Image& frame : *frames_) {
            frames.push_back(std::move(frame));
        }
    }
    // Runs even when the frames could not be taken, so the clip counts as disposed either way.
    frames_.reset();
    return frames;
}

int RecordedClip::FrameCount() const {
    return frames_ ? static_cast<int>(frames_->size()) : 0;
}

float RecordedClip::Length() const {
    // 45 frames at 15 per second give 3 seconds; a rate of 0 or less gives 0 instead of dividing.
    return frameRate_ > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(frameRate_) : 0.0f;
}

std::size_t RecordedClip::ByteSize() const {
    std::size_t bytes = 0;
    if (frames_) {
        for (const Image& frame : *frames_) {
            bytes += frame.rgba.size();
        }
    }
    return bytes;
}

}  // namespace engine

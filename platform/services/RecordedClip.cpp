/*
 * Holds a clip's frames behind a shared pointer to constant data, so copies share the pixels and
 * `Dispose` drops only this clip's hold.
 */
#include "platform/services/RecordedClip.h"

namespace engine {

RecordedClip::RecordedClip(ClipFrames frames, int width, int height, int frameRate)
    : frames_(std::make_shared<const ClipFrames>(std::move(frames))),
      width_(width),
      height_(height),
      frameRate_(frameRate) {}

int RecordedClip::FrameCount() const {
    return frames_ ? static_cast<int>(frames_->size()) : 0;
}

float RecordedClip::Length() const {
    // 90 frames at 30 a second give 3 seconds; a disposed clip gives 0.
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

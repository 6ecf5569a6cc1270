#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/render/Image.h"

namespace engine {

/// The frames of a recorded clip, oldest first, all of one size.
using ClipFrames = std::vector<Image>;

/// A clip the recorder made: its frames, their size and the rate they were taken at. The frames are
/// freed by `Dispose`; an export that is running keeps its own hold on them until it ends.
class RecordedClip {
public:
    /// Takes `frames` (at least one, all `width` × `height`), taken `frameRate` times a second.
    RecordedClip(ClipFrames frames, int width, int height, int frameRate);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int FrameRate() const { return frameRate_; }
    /// Frames held; 0 once disposed.
    int FrameCount() const;
    /// Seconds the clip plays: frames / frame rate.
    float Length() const;
    /// The frames, or null once disposed.
    std::shared_ptr<const ClipFrames> Frames() const { return frames_; }
    /// Bytes of pixels held.
    std::size_t ByteSize() const;

    /// Frees the frames; the size and rate stay readable.
    void Dispose() { frames_.reset(); }
    bool IsDisposed() const { return frames_ == nullptr; }

private:
    std::shared_ptr<const ClipFrames> frames_;
    int width_;
    int height_;
    int frameRate_;
};

}  // namespace engine

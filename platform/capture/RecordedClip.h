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
    /// Takes `frames` (at least one, all `width` × `height`), taken `frameRate` times a second, and
    /// `unused`, memory the recorder had ready for frames a short run did not take.
    RecordedClip(ClipFrames frames, int width, int height, int frameRate, ClipFrames unused = {});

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
    void Dispose();
    /// Disposes of the clip and hands its frames (and its unused memory) back, so that a new
    /// recording reads into them instead of freeing and allocating megabytes in one frame. The
    /// frames stay out when something else still holds them (an export that is running keeps its
    /// own hold and frees them at its end).
    ClipFrames Reclaim();
    bool IsDisposed() const { return frames_ == nullptr; }

private:
    std::shared_ptr<ClipFrames> frames_;
    ClipFrames unused_;
    int width_;
    int height_;
    int frameRate_;
};

}  // namespace engine

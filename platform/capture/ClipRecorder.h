#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/capture/RecordedClip.h"
#include "platform/core/Component.h"
#include "platform/render/Image.h"

namespace engine {

class AsyncReadback;

/// Records what the main camera draws (without the UI) into a rolling buffer of the last
/// `lengthSeconds` at `frameRate` frames a second, scaled on the GPU to the clip size. Put it on
/// the main camera's object. Frames are taken on game time, so a run gives the same clip however
/// fast it is played; without a window it asks the renderer for exactly the frames it takes.
/// Without a renderer it records nothing.
class ClipRecorder : public ComponentOf<ClipRecorder> {
public:
    ClipRecorder();
    /// A copy has the same setup but records nothing yet.
    ClipRecorder(const ClipRecorder& other);
    ~ClipRecorder() override;

    /// Clip size and rate: `width` × `height` pixels, or with `autoHeight` the height that keeps
    /// the screen's aspect (taken when recording starts); `lengthSeconds` is what the buffer keeps.
    void Setup(bool autoHeight, int width, int height, int frameRate, int lengthSeconds);
    /// Starts a new recording (an earlier one is dropped). The frames of `reuse` (an earlier clip's,
    /// see `RecordedClip::Reclaim`) are read into before any new memory is taken; with a renderer, the
    /// read-back's target at the clip size and the memory the clip still lacks are made in the
    /// runtime's idle work.
    void StartRecording(ClipFrames reuse = {});
    /// Ends the recording and hands its frames, oldest first, to the returned clip, which owns
    /// them from then on; null when no frame was taken.
    std::shared_ptr<RecordedClip> StopRecording();
    bool IsRecording() const { return recording_; }

    int ClipWidth() const { return clipWidth_; }
    int ClipHeight() const { return clipHeight_; }
    int FrameRate() const { return frameRate_; }
    /// Frames the buffer keeps at most: frame rate × length.
    int Capacity() const { return frameRate_ * lengthSeconds_; }
    /// Bytes of pixels the buffer holds now (frames taken and memory kept for the next ones).
    std::size_t BufferBytes() const;

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void AfterMainCamera();
    // One idle step: memory for the frame being read or the next one the ring needs; false when all
    // is there.
    bool MakeFrameMemory();
    bool LacksFrameMemory() const;
    std::size_t FrameBytes() const;
    void Keep();
    Image TakeReusable();
    void Unhook();

    bool autoHeight_ = true;
    int width_ = 320;
    int height_ = 480;
    int frameRate_ = 15;
    int lengthSeconds_ = 3;

    bool recording_ = false;
    bool hooked_ = false;
    int clipWidth_ = 0;
    int clipHeight_ = 0;
    double startTime_ = 0.0;
    long long nextFrame_ = 0;
    bool takeThisFrame_ = false;
    // The renderer's (`Renderer::ClipReadback`), while a renderer is there.
    AsyncReadback* readback_ = nullptr;
    /// Ring of frames; `oldest_` is where the oldest of `count_` frames is.
    std::vector<Image> ring_;
    /// The frame being read back; holds the memory of the frame it will replace.
    Image spare_;
    /// Memory for frames until the ring is full.
    ClipFrames reusable_;
    int oldest_ = 0;
    int count_ = 0;
};

}  // namespace engine

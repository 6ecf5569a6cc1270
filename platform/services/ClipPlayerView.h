#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace engine {

class RecordedClip;
class UiImage;

/// Plays a recorded clip inside its object's rectangle (a UiRect with a UiImage, added if missing):
/// after a start delay, frame by frame at the clip's rate on game time, looping or holding the last
/// frame. The rectangle keeps its width and takes the clip's height (auto height) or the reverse.
class ClipPlayerView : public ComponentOf<ClipPlayerView> {
public:
    enum class ScaleMode { AutoHeight, AutoWidth };

    ScaleMode scaleMode = ScaleMode::AutoHeight;

    void Play(std::shared_ptr<RecordedClip> clip, float startDelay, bool loop);
    /// Stops and shows nothing.
    void Stop();
    bool IsPlaying() const { return clip_ != nullptr; }
    /// The frame on show, -1 before the first.
    int CurrentFrame() const { return shown_; }

    void Awake() override;
    void Update() override;

private:
    void Show(int frame);

    std::shared_ptr<RecordedClip> clip_;
    float startDelay_ = 0.0f;
    bool loop_ = true;
    double startedAt_ = 0.0;
    int shown_ = -1;
    UiImage* image_ = nullptr;
};

}  // namespace engine

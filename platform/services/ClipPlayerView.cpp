/*
 * Shows a recorded clip by working out, at every update, which frame belongs to the game time
 * passed since Play. Nothing counts updates, so a slow game skips clip frames and keeps the clip's
 * speed.
 */
#include "platform/services/ClipPlayerView.h"

#include <cmath>

#include "platform/capture/RecordedClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

namespace engine {

void ClipPlayerView::Awake() {
    image_ = GetGameObject().GetComponent<UiImage>();
    if (image_ == nullptr) {
        image_ = GetGameObject().AddComponent<UiImage>();
    }
}

void ClipPlayerView::Play(std::shared_ptr<RecordedClip> clip, float startDelay, bool loop) {
    clip_ = std::move(clip);
    startDelay_ = startDelay;
    loop_ = loop;
    startedAt_ = Runtime::Current().GameTime();
    // Matches no frame, so the first Update past the delay sets a picture even if the last clip
    // stopped on the same number.
    shown_ = -1;
    if (image_ != nullptr) {
        image_->SetPicture(nullptr);
    }
    if (!clip_ || clip_->Width() <= 0 || clip_->Height() <= 0) {
        return;
    }
    if (auto* rect = GetGameObject().GetComponent<UiRect>()) {
        const Vector2 size = rect->Size();
        const float aspect = static_cast<float>(clip_->Width()) / static_cast<float>(clip_->Height());
        // A 540 by 960 clip has an aspect of 0.5625: a width of 270 gives a height of 480.
        rect->SetSize(scaleMode == ScaleMode::AutoHeight ? Vector2{size.x, size.x / aspect}
                                                         : Vector2{size.y * aspect, size.y});
    }
}

void ClipPlayerView::Stop() {
    clip_.reset();
    shown_ = -1;
    if (image_ != nullptr) {
        image_->SetPicture(nullptr);
    }
}

void ClipPlayerView::Update() {
    if (!clip_ || clip_->FrameCount() == 0) {
        return;
    }
    const double playing = Runtime::Current().GameTime() - startedAt_ - startDelay_;
    if (playing < 0.0) {
        return;
    }
    const int count = clip_->FrameCount();
    int frame = static_cast<int>(std::floor(playing * clip_->FrameRate()));
    // At 30 frames a second, 1.5 seconds of playing give frame 45; a clip of 40 frames then shows
    // 5 when looping and 39 when not.
    frame = loop_ ? frame % count : std::min(frame, count - 1);
    if (frame != shown_) {
        Show(frame);
    }
}

void ClipPlayerView::Show(int frame) {
    shown_ = frame;
    if (image_ == nullptr) {
        return;
    }
    const std::shared_ptr<const ClipFrames> frames = clip_->Frames();
    // Shares the clip's own pixels: no copy per frame.
    image_->SetPicture(std::shared_ptr<const Image>(frames, &(*frames)[static_cast<std::size_t>(frame)]));
}

}  // namespace engine

#include "platform/capture/ClipRecorder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/render/AsyncReadback.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace engine {

namespace {

RenderSystem* FindRenderSystem() {
    return Runtime::HasCurrent() ? Runtime::Current().GetSystem<RenderSystem>() : nullptr;
}

// Frames due within this much of game time are taken now: the frame clock adds up in floats.
constexpr double kDueSlack = 1e-4;

}  // namespace

ClipRecorder::ClipRecorder() = default;

ClipRecorder::ClipRecorder(const ClipRecorder& other)
    : ComponentOf<ClipRecorder>(other),
      autoHeight_(other.autoHeight_),
      width_(other.width_),
      height_(other.height_),
      frameRate_(other.frameRate_),
      lengthSeconds_(other.lengthSeconds_) {}

ClipRecorder::~ClipRecorder() = default;

void ClipRecorder::Setup(bool autoHeight, int width, int height, int frameRate, int lengthSeconds) {
    autoHeight_ = autoHeight;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    frameRate_ = std::max(1, frameRate);
    lengthSeconds_ = std::max(1, lengthSeconds);
}

void ClipRecorder::StartRecording(ClipFrames reuse) {
    Runtime& runtime = Runtime::Current();
    clipWidth_ = width_;
    clipHeight_ = height_;
    if (autoHeight_ && runtime.ScreenWidth() > 0) {
        clipHeight_ =
            std::max(1, static_cast<int>(std::lround(static_cast<double>(width_) * runtime.ScreenHeight() /
                                                     runtime.ScreenWidth())));
    }
    ring_.clear();
    ring_.shrink_to_fit();
    ring_.reserve(static_cast<std::size_t>(Capacity()));
    reusable_ = std::move(reuse);
    if (spare_.rgba.capacity() == 0) {
        spare_ = TakeReusable();
    }
    oldest_ = 0;
    count_ = 0;
    // Each frame shows the end of its 1/rate slice: two seconds give exactly 2 × rate frames.
    startTime_ = runtime.GameTime();
    nextFrame_ = 1;
    takeThisFrame_ = false;
    recording_ = true;
    if (RenderSystem* system = FindRenderSystem()) {
        readback_ = &system->GetRenderer().ClipReadback();
        while (readback_->Finish(spare_)) {
        }
        system->GetRenderer().SetAfterMainCamera([this](Renderer&) { AfterMainCamera(); });
        hooked_ = true;
        // Fresh memory for a whole clip (33 MB at 320 x 569) would take its page faults in the frames
        // that read into it; made in the waits between frames, one frame's memory at a time.
        runtime.Idle().Cancel(this);
        runtime.Idle().Add(this, [this] {
            if (recording_ && readback_ != nullptr) {
                readback_->Prepare(clipWidth_, clipHeight_);
            }
            return false;
        });
        runtime.Idle().Add(this, [this] { return MakeFrameMemory(); });
    }
}

bool ClipRecorder::MakeFrameMemory() {
    if (!LacksFrameMemory()) {
        return false;
    }
    if (spare_.rgba.capacity() < FrameBytes()) {
        spare_.MakeMemory(clipWidth_, clipHeight_);
    } else {
        Image frame;
        frame.MakeMemory(clipWidth_, clipHeight_);
        reusable_.push_back(std::move(frame));
    }
    return LacksFrameMemory();
}

bool ClipRecorder::LacksFrameMemory() const {
    return recording_ && (spare_.rgba.capacity() < FrameBytes() ||
                          static_cast<int>(ring_.size() + reusable_.size()) < Capacity());
}

std::size_t ClipRecorder::FrameBytes() const {
    return static_cast<std::size_t>(clipWidth_) * static_cast<std::size_t>(clipHeight_) * 4;
}

std::shared_ptr<RecordedClip> ClipRecorder::StopRecording() {
    if (!recording_) {
        return nullptr;
    }
    recording_ = false;
    // The frames still being read are the clip's last; the wait for them is once a run.
    while (readback_ && FindRenderSystem() != nullptr && readback_->Finish(spare_)) {
        Keep();
    }
    Unhook();
    if (count_ == 0) {
        return nullptr;
    }
    ClipFrames frames;
    frames.reserve(static_cast<std::size_t>(count_));
    for (int i = 0; i < count_; ++i) {
        frames.push_back(std::move(ring_[static_cast<std::size_t>((oldest_ + i) % ring_.size())]));
    }
    ring_.clear();
    ring_.shrink_to_fit();
    // What was kept for frames goes with the clip, to be freed or reused with it, not here.
    ClipFrames unused = std::move(reusable_);
    reusable_.clear();
    unused.push_back(std::move(spare_));
    spare_ = Image{};
    count_ = 0;
    oldest_ = 0;
    return std::make_shared<RecordedClip>(std::move(frames), clipWidth_, clipHeight_, frameRate_,
                                          std::move(unused));
}

std::size_t ClipRecorder::BufferBytes() const {
    std::size_t bytes = 0;
    for (const Image& frame : ring_) {
        bytes += frame.rgba.capacity();
    }
    for (const Image& frame : reusable_) {
        bytes += frame.rgba.capacity();
    }
    return bytes + spare_.rgba.capacity();
}

void ClipRecorder::Update() {
    if (!recording_) {
        return;
    }
    // Frames whose read-back is done are taken as they come, never waited for.
    while (readback_ != nullptr && FindRenderSystem() != nullptr && readback_->Poll(spare_)) {
        Keep();
    }
    const double now = Runtime::Current().GameTime();
    const double due = startTime_ + static_cast<double>(nextFrame_) / frameRate_;
    if (now + kDueSlack < due) {
        return;
    }
    takeThisFrame_ = true;
    // A slow frame skips the frames it missed instead of taking them all at once.
    const auto elapsed = static_cast<long long>(std::floor((now + kDueSlack - startTime_) * frameRate_));
    nextFrame_ = std::max(nextFrame_ + 1, elapsed + 1);
    if (RenderSystem* system = FindRenderSystem()) {
        system->RequestFrame();
    }
}

void ClipRecorder::AfterMainCamera() {
    if (!recording_ || !takeThisFrame_ || !readback_) {
        return;
    }
    takeThisFrame_ = false;
    RenderSystem* system = FindRenderSystem();
    if (system == nullptr) {
        return;
    }
    if (readback_->Request(system->GetRenderer(), clipWidth_, clipHeight_, spare_)) {
        Keep();
    }
}

void ClipRecorder::Keep() {
    const int capacity = Capacity();
    if (static_cast<int>(ring_.size()) < capacity) {
        ring_.push_back(std::move(spare_));
        spare_ = TakeReusable();
        ++count_;
        return;
    }
    // Full: the newest frame takes the oldest one's place, whose memory the next frame reuses.
    std::swap(ring_[static_cast<std::size_t>(oldest_)], spare_);
    oldest_ = (oldest_ + 1) % capacity;
}

Image ClipRecorder::TakeReusable() {
    if (reusable_.empty()) {
        return {};
    }
    Image storage = std::move(reusable_.back());
    reusable_.pop_back();
    return storage;
}

void ClipRecorder::Unhook() {
    if (!hooked_) {
        return;
    }
    hooked_ = false;
    if (RenderSystem* system = FindRenderSystem()) {
        system->GetRenderer().SetAfterMainCamera(nullptr);
    }
}

void ClipRecorder::OnDisable() {
    takeThisFrame_ = false;
}

void ClipRecorder::OnDestroy() {
    recording_ = false;
    if (Runtime::HasCurrent()) {
        Runtime::Current().Idle().Cancel(this);
    }
    Unhook();
}

}  // namespace engine

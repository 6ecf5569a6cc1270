#include "game/sharing/ScreenshotSharer.h"

#include <cmath>

#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/services/PremiumFeaturesManager.h"
#include "platform/capture/ClipRecorder.h"
#include "platform/capture/RecordedClip.h"
#include "platform/capture/StillCapture.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace Quillo {

namespace {
constexpr float kStopDelay = 0.5f;
}  // namespace

void ScreenshotSharer::Awake() {
    registered_ = engine::RegisterPersistent(instance, this);
    if (registered_) {
        // The death picture's memory, made in a wait between frames rather than in the frame after death.
        engine::Runtime::Current().Idle().Add(this, [this] {
            engine::StillCapture::MakePictureMemory(texture_);
            return false;
        });
    }
}

void ScreenshotSharer::OnEnable() {
    if (!registered_) {
        return;
    }
    GameManager::GameStateChanged.Add(this, &ScreenshotSharer::GameManager_GameStateChanged);
    PlayerController::PlayerDied.Add(this, &ScreenshotSharer::PlayerController_PlayerDied);
}

void ScreenshotSharer::OnDisable() {
    GameManager::GameStateChanged.Remove(this, &ScreenshotSharer::GameManager_GameStateChanged);
    PlayerController::PlayerDied.Remove(this, &ScreenshotSharer::PlayerController_PlayerDied);
}

void ScreenshotSharer::OnDestroy() {
    if (engine::Runtime::HasCurrent()) {
        engine::Runtime::Current().Idle().Cancel(this);
    }
    if (registered_ && RecordedClip) {
        RecordedClip->Dispose();
        RecordedClip.reset();
    }
}

int ScreenshotSharer::RecorderSeconds(float length) {
    return static_cast<int>(std::nearbyint(length));
}

bool ScreenshotSharer::CaptureAllowed(SharedImageType capture) const {
    return PremiumFeaturesManager::Enabled() && !disableSharing &&
           (capture == SharedImageType::GIF ? recordClips : takeStills) &&
           (sharedImageFormat == capture || sharedImageFormat == SharedImageType::Both);
}

void ScreenshotSharer::GameManager_GameStateChanged(GameState newState, GameState) {
    if (newState == GameState::Playing && CaptureAllowed(SharedImageType::GIF)) {
        // The last clip's frames are the new recording's memory: freeing and allocating ~30 MB in the
        // restart's frame would stall it. The member keeps the disposed clip until the next stop.
        engine::ClipFrames reuse;
        if (RecordedClip) {
            reuse = RecordedClip->Reclaim();
        }
        engine::Camera* camera = engine::Camera::Main();
        if (camera == nullptr) {
            return;
        }
        engine::GameObject& object = camera->GetGameObject();
        recorder = object.GetComponent<engine::ClipRecorder>();
        if (!recorder) {
            recorder = object.AddComponent<engine::ClipRecorder>();
            recorder->Setup(gifAutoHeight, gifWidth, gifHeight, gifFps, RecorderSeconds(gifLength));
        }
        recorder->StartRecording(std::move(reuse));
    } else if (newState == GameState::GameOver) {
        StartRoutine(StopRecording(kStopDelay));
    }
}

engine::Routine ScreenshotSharer::StopRecording(float delay) {
    if (delay > 0.0f) {
        co_await engine::WaitForSeconds{delay};
    }
    if (recorder) {
        RecordedClip = recorder->StopRecording();
    }
}

void ScreenshotSharer::PlayerController_PlayerDied() {
    if (CaptureAllowed(SharedImageType::PNG)) {
        StartRoutine(CaptureScreenshot());
    }
}

engine::Routine ScreenshotSharer::CaptureScreenshot() {
    // The picture is copied when this frame's render has drawn the main camera and taken in the next
    // frame, when that copy is long done: taking it at this frame's end would wait for it, in the frame
    // that already pays for the death. One picture for the process, read again by each capture: a new
    // one only when the screen size changed, so a resized window is never read into a picture of the
    // old size.
    if (!engine::StillCapture::RequestMainCamera()) {
        co_return;
    }
    co_await engine::WaitForNextFrame{};
    if (engine::StillCapture::TakeMainCamera(texture_)) {
        CapturedScreenshot = texture_;
    }
}

}  // namespace Quillo

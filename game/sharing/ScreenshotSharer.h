#pragma once

#include <memory>
#include <string>

#include "game/flow/GameState.h"
#include "game/sharing/SharedImageType.h"
#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"
#include "platform/render/Image.h"
#include "platform/tasks/ThreadPriority.h"

namespace engine {
class ClipRecorder;
class RecordedClip;
}  // namespace engine

namespace Quillo {

/// Captures, for every run, a still picture of the moment of death and a clip of the run's last
/// seconds, and holds the sharing settings the share screen reads. A persistent single instance.
class ScreenshotSharer : public engine::ComponentOf<ScreenshotSharer> {
public:
    /// True turns capture off and keeps the share screen from opening.
    bool disableSharing = false;
    /// False records no clip of the runs: where no clip can be shared or exported, drawing the scene for
    /// one would only cost time.
    bool recordClips = true;
    /// False takes no picture of the moment of death, for the same reason.
    bool takeStills = true;
    SharedImageType sharedImageFormat = SharedImageType::Both;
    /// Filled in by the share screen: "[score]", "[AppName]", "[#AppName]".
    std::string shareMessage = "Awesome! I've just scored [score] in [AppName]! [#AppName]";
    std::string gifFilename = "animated_screenshot";
    std::string pngFilename = "screenshot";
    /// Clip recorder setup: the height follows the screen's aspect when `gifAutoHeight`.
    bool gifAutoHeight = true;
    int gifWidth = 320;
    int gifHeight = 480;
    int gifFps = 15;
    /// Seconds the recorder keeps, taken to the nearest whole second (halves to even).
    float gifLength = 3.0f;
    /// Negative: play once; 0: loop for ever; n: loop count.
    int gifLoop = 0;
    int gifQuality = 80;
    engine::ThreadPriority gifThreadPriority = engine::ThreadPriority::BelowNormal;
    std::string giphyUsername;
    std::string giphyApiKey;
    std::string giphyUploadTags = "blockhop, mobile, game";

    /// The still picture of the latest death: one picture, overwritten by later captures (a new
    /// one when the screen size changed).
    std::shared_ptr<const engine::Image> CapturedScreenshot;
    /// The clip of the latest finished run, or null.
    std::shared_ptr<engine::RecordedClip> RecordedClip;

    static ScreenshotSharer* Instance() { return instance.Get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The recorder's length for `gifLength`: the nearest whole second, an exact half to even.
    static int RecorderSeconds(float length);

    void GameManager_GameStateChanged(GameState newState, GameState oldState);
    void PlayerController_PlayerDied();

private:
    bool CaptureAllowed(SharedImageType capture) const;
    engine::Routine StopRecording(float delay);
    engine::Routine CaptureScreenshot();

    engine::Ref<engine::ClipRecorder> recorder;
    std::shared_ptr<engine::Image> texture_;
    bool registered_ = false;

    static inline engine::InstanceSlot<ScreenshotSharer> instance;
};

}  // namespace Quillo

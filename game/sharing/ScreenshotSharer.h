#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"
#include "platform/render/Image.h"

namespace engine {
class RecordedClip;
}  // namespace engine

namespace Quillo {

/// Holds the run's still picture and clip for the share screen. Capture is not built yet: sharing is
/// switched off and both are absent.
class ScreenshotSharer : public engine::ComponentOf<ScreenshotSharer> {
public:
    /// The game-over screen offers no share screen while this is true.
    bool disableSharing = true;

    /// The still picture of the latest run, or null.
    std::shared_ptr<const engine::Image> CapturedScreenshot;
    /// The clip of the latest run, or null.
    std::shared_ptr<engine::RecordedClip> RecordedClip;

    static ScreenshotSharer* Instance() { return instance.Get(); }

    void Awake() override { engine::RegisterPersistent(instance, this); }

private:
    static inline engine::InstanceSlot<ScreenshotSharer> instance;
};

}  // namespace Quillo

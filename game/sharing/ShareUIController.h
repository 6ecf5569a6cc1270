#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Image.h"

namespace engine {
class RecordedClip;
}  // namespace engine

/// The share screen: shows what the main screen handed it when it becomes visible.
class ShareUIController : public engine::ComponentOf<ShareUIController> {
public:
    /// The still picture to offer, or null.
    std::shared_ptr<const engine::Image> ImgTex;
    /// The clip to offer, or null.
    std::shared_ptr<engine::RecordedClip> AnimClip;
};

#pragma once

#include <memory>

#include "platform/render/Image.h"

namespace engine {

/// Still pictures of what the main camera sees (without the UI).
class StillCapture {
public:
    /// Renders the main camera once into a temporary target of the screen's current size (with a
    /// 24-bit depth buffer) and reads it, opaque, into `texture`: into the same picture when it has
    /// that size, else into a new picture of the new size (a resized window must not be read into
    /// a picture of the old size). False, `texture` untouched, without a main camera or renderer.
    static bool CaptureMainCamera(std::shared_ptr<Image>& texture);
};

}  // namespace engine

#pragma once

#include <memory>

#include "platform/render/Image.h"

namespace engine {

/// Still pictures of what the main camera sees (without the UI), copied from the frame the game draws
/// anyway: no second drawing of the scene, no frame waiting for a read.
class StillCapture {
public:
    /// Asks for the main camera's picture of the frame being made (taken when its render has drawn
    /// the main camera; without a window the frame is drawn for it). False without a renderer or a
    /// main camera.
    static bool RequestMainCamera();
    /// After that frame's render: the picture, opaque, into `texture`: into the same picture when it
    /// has that size, else into a new picture of the new size (a resized window must not be read into
    /// a picture of the old size). False, `texture` untouched, while no picture is waiting.
    static bool TakeMainCamera(std::shared_ptr<Image>& texture);
    /// Idle work: makes `texture` a picture of the size the next capture will have, with its memory
    /// backed (`Image::MakeMemory`), unless it is one already; the capture then takes no fresh memory
    /// (2 MB of page faults, a millisecond). False without a renderer.
    static bool MakePictureMemory(std::shared_ptr<Image>& texture);
};

}  // namespace engine

/*
 * Draws the main camera at the screen's current size into an image, makes every pixel opaque and
 * hands the image to the caller through `texture`.
 */
#include "platform/services/StillCapture.h"

#include <cstdio>

#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderSystem.h"

namespace engine {

bool StillCapture::CaptureMainCamera(std::shared_ptr<Image>& texture) {
    if (!Runtime::HasCurrent()) {
        return false;
    }
    Runtime& runtime = Runtime::Current();
    RenderSystem* system = runtime.GetSystem<RenderSystem>();
    Camera* camera = Camera::Main();
    if (system == nullptr || camera == nullptr) {
        return false;
    }
    // Into the one picture while it has the screen's size: no megabytes allocated and freed per capture.
    const int width = runtime.ScreenWidth();
    const int height = runtime.ScreenHeight();
    // On a match the caller's own image is drawn over, so other holders of the pointer see the new
    // pixels too.
    const bool reuse = texture && texture->width == width && texture->height == height;
    std::shared_ptr<Image> picture = reuse ? texture : std::make_shared<Image>();
    if (!system->RenderCamera(*camera, width, height, *picture) || picture->rgba.empty()) {
        std::fprintf(stderr, "capture: the main camera could not be drawn\n");
        return false;
    }
    // Pixels are four bytes with alpha last: indices 3, 7, 11 and so on.
    for (std::size_t i = 3; i < picture->rgba.size(); i += 4) {
        picture->rgba[i] = 255;
    }
    texture = std::move(picture);
    return true;
}

}  // namespace engine

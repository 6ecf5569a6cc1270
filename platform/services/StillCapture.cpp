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
    Image picture = system->RenderCamera(*camera, runtime.ScreenWidth(), runtime.ScreenHeight());
    if (picture.rgba.empty()) {
        std::fprintf(stderr, "capture: the main camera could not be drawn\n");
        return false;
    }
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = 255;
    }
    if (texture && texture->width == picture.width && texture->height == picture.height) {
        texture->rgba.swap(picture.rgba);
    } else {
        texture = std::make_shared<Image>(std::move(picture));
    }
    return true;
}

}  // namespace engine

/*
 * Captures in steps spread over a frame: a request before the render, then a take after it, with
 * memory optionally prepared beforehand. The steps share no state here; the renderer holds the
 * waiting picture and the caller holds the image.
 */
#include "platform/capture/StillCapture.h"

#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace engine {

namespace {

RenderSystem* FindRenderSystem() {
    return Runtime::HasCurrent() ? Runtime::Current().GetSystem<RenderSystem>() : nullptr;
}

}  // namespace

bool StillCapture::RequestMainCamera() {
    RenderSystem* system = FindRenderSystem();
    if (system == nullptr || Camera::Main() == nullptr) {
        return false;
    }
    system->GetRenderer().RequestMainCameraPicture();
    system->RequestFrame();
    return true;
}

bool StillCapture::TakeMainCamera(std::shared_ptr<Image>& texture) {
    RenderSystem* system = FindRenderSystem();
    if (system == nullptr) {
        return false;
    }
    Renderer& renderer = system->GetRenderer();
    const glm::ivec2 size = renderer.MainCameraPictureSize();
    if (size.x <= 0 || size.y <= 0) {
        return false;
    }
    // Into the one picture while it has the size: no megabytes allocated and freed per capture.
    const bool reuse = texture && texture->width == size.x && texture->height == size.y;
    // When reused, the pixels are written into the image that other holders of the pointer also
    // see.
    std::shared_ptr<Image> picture = reuse ? texture : std::make_shared<Image>();
    if (!renderer.TakeMainCameraPicture(*picture)) {
        return false;
    }
    // A newly made picture reaches the caller only here, after the take has succeeded.
    texture = std::move(picture);
    return true;
}

bool StillCapture::MakePictureMemory(std::shared_ptr<Image>& texture) {
    RenderSystem* system = FindRenderSystem();
    if (system == nullptr) {
        return false;
    }
    const glm::ivec2 size = system->FrameSize();
    // True here also covers a frame without a size yet, when there is nothing to prepare.
    if (size.x <= 0 || size.y <= 0 || (texture && texture->width == size.x && texture->height == size.y)) {
        return true;
    }
    auto picture = std::make_shared<Image>();
    picture->MakeMemory(size.x, size.y);
    texture = std::move(picture);
    return true;
}

}  // namespace engine

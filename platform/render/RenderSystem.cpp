/*
 * Turns the scene's cameras and mesh objects into a RenderFrame and passes it to the Renderer,
 * which does the drawing. Render, Capture, CaptureCamera and RenderCamera start from BuildFrame,
 * which reads the scene afresh, so no frame description is kept between calls. What is kept is the
 * table of uploaded meshes, keyed by the address of their CPU data: BuildFrame fills it as it
 * meets meshes, and the destructor releases its handles through the renderer, which must still be
 * alive then.
 */
#include "platform/render/RenderSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/BlurImageEffect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace engine {

namespace {
constexpr float kShadowFocusDistance = 10.0f;
}  // namespace

RenderSystem::RenderSystem(Runtime& runtime, Renderer& renderer, Window* window, int width, int height)
    : runtime_(runtime), renderer_(renderer), window_(window), width_(width), height_(height) {
    runtime_.AddSystem(this);
}

RenderSystem::~RenderSystem() {
    runtime_.RemoveSystem(this);
    for (auto& [key, entry] : meshes_) {
        renderer_.ReleaseMesh(entry.second);
    }
}

void RenderSystem::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

// Uploads a mesh the first time it is seen and returns the stored handle afterwards. The table
// holds a weak pointer, so it does not keep the CPU data alive; an expired one means the address
// now belongs to different data, for which the old handle would draw the wrong mesh.
MeshHandle RenderSystem::HandleFor(const std::shared_ptr<const MeshData>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end() && !it->second.first.expired()) {
        return it->second.second;
    }
    if (it != meshes_.end()) {
        // The address was reused by a new mesh.
        renderer_.ReleaseMesh(it->second.second);
    }
    const MeshHandle handle = renderer_.UploadMesh(*mesh);
    meshes_[mesh.get()] = {mesh, handle};
    return handle;
}

// The nearest ancestor with a provided pose, the object itself included, decides where the object
// is drawn; without one its own world matrix is used.
glm::mat4 RenderSystem::DrawMatrix(const GameObject& object) const {
    const glm::mat4 world = object.GetTransform().LocalToWorldMatrix();
    if (!poseProvider_) {
        return world;
    }
    // Draw a body's subtree where the body is between its last two physics steps.
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
        Vector3 position;
        Quaternion rotation;
        if (poseProvider_(t->GetGameObject(), position, rotation)) {
            const glm::mat4 bodyWorld = t->LocalToWorldMatrix();
            const glm::mat4 drawn = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
                                    glm::scale(glm::mat4(1.0f), t->LossyScale());
            // inverse(bodyWorld) * world is the object's pose relative to the body, which is then
            // applied to the drawn pose. With a body at x = 2 drawn at x = 1.5, a child at x = 3
            // is drawn at 3 - 2 + 1.5 = 2.5.
            return drawn * glm::inverse(bodyWorld) * world;
        }
    }
    return world;
}

RenderFrame RenderSystem::BuildFrame(Runtime& runtime, const Camera* only) {
    RenderFrame frame;
    Camera* main = Camera::Main();
    for (Camera* camera : Camera::AllCameras()) {
        if (!camera->IsActiveAndEnabled() || (only != nullptr && camera != only)) {
            continue;
        }
        CameraView view;
        view.view = camera->ViewMatrix();
        view.fieldOfView = camera->fieldOfView;
        view.fitAspect = camera->fitAspect;
        view.nearPlane = camera->nearClipPlane;
        view.farPlane = camera->farClipPlane;
        view.cullingMask = camera->cullingMask;
        switch (camera->clearMode) {
            case Camera::ClearMode::Sky:
                view.clear = ClearMode::Sky;
                break;
            case Camera::ClearMode::SolidColor:
                view.clear = ClearMode::SolidColor;
                break;
            case Camera::ClearMode::DepthOnly:
                view.clear = ClearMode::DepthOnly;
                break;
        }
        view.clearColor = camera->backgroundColor;
        view.skyTop = camera->skyTop;
        view.skyBottom = camera->skyBottom;
        auto* blur = camera->GetGameObject().GetComponent<BlurImageEffect>();
        view.blur = blur != nullptr && blur->Enabled();
        if (camera == main) {
            // Taken before the push, the size is the index this camera is about to get; skipped
            // cameras leave no gap.
            frame.mainCamera = static_cast<int>(frame.cameras.size());
        }
        frame.cameras.push_back(view);
    }
    if (main == nullptr || (only != nullptr && only != main)) {
        // No camera has index -1, so the renderer runs no hook when the main camera is not the one
        // drawn.
        frame.mainCamera = -1;
    }
    if (main != nullptr) {
        // Shadows are sharpest around what the main camera looks at.
        frame.shadow.focus =
            main->GetTransform().Position() + main->GetTransform().Forward() * kShadowFocusDistance;
    }
    frame.shadow.radius = 9.0f;
    for (GameObject* object : runtime.SceneObjects()) {
        if (!object->ActiveInHierarchy()) {
            continue;
        }
        auto* renderer = object->GetComponent<MeshRenderer>();
        // The null test has to come before Empty(); dropping empty meshes here keeps them from
        // being uploaded.
        if (renderer == nullptr || !renderer->Enabled() || !renderer->mesh || renderer->mesh->Empty()) {
            continue;
        }
        DrawItem item;
        item.mesh = HandleFor(renderer->mesh);
        item.model = DrawMatrix(*object);
        item.color = renderer->GetColor("_Color");
        item.layer = object->Layer();
        item.castsShadow = renderer->castShadows;
        frame.items.push_back(item);
    }
    return frame;
}

Image RenderSystem::Capture() {
    const RenderFrame frame = BuildFrame(runtime_);
    lastFrame_ = renderer_.RenderToImage(frame, width_, height_);
    ++framesDrawn_;
    return lastFrame_;
}

Image RenderSystem::CaptureCamera(const Camera& camera) {
    const RenderFrame frame = BuildFrame(runtime_, &camera);
    return renderer_.RenderToImage(frame, width_, height_);
}

Image RenderSystem::RenderCamera(const Camera& camera, int width, int height) {
    RenderFrame frame = BuildFrame(runtime_, &camera);
    frame.drawOverlays = false;
    return renderer_.RenderToImage(frame, width, height);
}

glm::ivec2 RenderSystem::FrameSize() const {
    return window_ != nullptr ? window_->Size() : glm::ivec2(width_, height_);
}

void RenderSystem::Render(Runtime& runtime) {
    if (window_ == nullptr && !drawEveryFrame_ && !frameRequested_) {
        return;
    }
    // Cleared before drawing, so a request made while the frame is drawn holds for the next one.
    frameRequested_ = false;
    const RenderFrame frame = BuildFrame(runtime);
    if (window_ != nullptr) {
        const glm::ivec2 size = window_->Size();
        renderer_.Render(frame, size);
        window_->SwapBuffers();
        ++framesDrawn_;
        return;
    }
    renderer_.Render(frame, {width_, height_});
    renderer_.ReadBackbuffer(lastFrame_);
    ++framesDrawn_;
}

}  // namespace engine

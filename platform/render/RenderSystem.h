#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/core/Math.h"
#include "platform/core/RuntimeSystem.h"
#include "platform/render/Image.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshHandle.h"
#include "platform/render/RenderFrame.h"

namespace engine {

class Camera;
class GameObject;
class Renderer;
class Window;

/// Draws the scene's cameras and mesh renderers with a Renderer, in the runtime's
/// render phase. In a window it draws every frame; without one it draws only the
/// frames something asks for (a screenshot, frame dumps, a recorder).
class RenderSystem : public RuntimeSystem {
public:
    /// Where a physics body is drawn between steps; false leaves the object's own pose.
    using PoseProvider = std::function<bool(const GameObject&, Vector3&, Quaternion&)>;

    /// `window` may be null (offscreen); `renderer` must outlive this system.
    RenderSystem(Runtime& runtime, Renderer& renderer, Window* window, int width, int height);
    ~RenderSystem() override;

    void SetPoseProvider(PoseProvider provider) { poseProvider_ = std::move(provider); }
    /// Draw every frame even without a window (frame dumps, clip recording).
    void SetDrawEveryFrame(bool every) { drawEveryFrame_ = every; }
    /// Draw the next frame, whatever the setting above.
    void RequestFrame() { frameRequested_ = true; }
    /// Draws the current scene now, with every camera, and returns the picture.
    Image Capture();
    /// Draws what `camera` alone sees now, into an offscreen target, and returns the picture.
    Image CaptureCamera(const Camera& camera);
    /// Draws what `camera` alone sees now, without the overlays, into an offscreen target of
    /// width × height (with a 24-bit depth buffer), and returns the picture.
    Image RenderCamera(const Camera& camera, int width, int height);
    Renderer& GetRenderer() { return renderer_; }
    /// The picture of the last drawn frame (empty before the first).
    const Image& LastFrame() const { return lastFrame_; }
    int FramesDrawn() const { return framesDrawn_; }
    void SetSize(int width, int height);
    /// The size frames are drawn at now: the window's, else the one set.
    glm::ivec2 FrameSize() const;

    void Render(Runtime& runtime) override;

    /// Builds the frame description from the scene; with `only`, just that camera.
    RenderFrame BuildFrame(Runtime& runtime, const Camera* only = nullptr);

private:
    MeshHandle HandleFor(const std::shared_ptr<const MeshData>& mesh);
    glm::mat4 DrawMatrix(const GameObject& object) const;

    Runtime& runtime_;
    Renderer& renderer_;
    Window* window_;
    int width_;
    int height_;
    PoseProvider poseProvider_;
    bool drawEveryFrame_ = false;
    bool frameRequested_ = false;
    int framesDrawn_ = 0;
    Image lastFrame_;
    std::map<const MeshData*, std::pair<std::weak_ptr<const MeshData>, MeshHandle>> meshes_;
};

}  // namespace engine

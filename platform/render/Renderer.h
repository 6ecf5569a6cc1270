#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/AsyncReadback.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Image.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshHandle.h"
#include "platform/render/MeshRegistry.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderOverlay.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/TargetBlit.h"
#include "platform/render/TargetCopy.h"

namespace engine {

/// Forward renderer for lit low-poly scenes: sky gradient, one shadowed sun, fog, per-camera blur.
/// Draws with whatever GL ES 3.0 context is current; the same code runs on a phone and on llvmpipe.
class Renderer {
public:
    /// Needs a current GL ES 3.0 context (see `Window`); nullptr (and one log line) if a shader or
    /// target cannot be built.
    static std::unique_ptr<Renderer> Create();

    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws every kind of pass the game's frames make once, out of sight, for a window of `size`
    /// pixels: the sky, shadows, opaque and blended meshes, the blur, scaled and full read-backs, the
    /// overlays' draws and the present. A software renderer (llvmpipe) builds shader code for each
    /// on first use, tens of milliseconds in all; done before the first frame, no frame waits for it.
    /// The window's back buffer holds garbage afterwards, which the first frame overwrites.
    void WarmUp(glm::ivec2 size);

    /// Copies a mesh to the GPU; an invalid handle (and one log line) if the mesh is empty or inconsistent.
    MeshHandle UploadMesh(const MeshData& mesh);
    /// Frees the mesh; items that still name it are skipped from then on.
    void ReleaseMesh(MeshHandle mesh);
    /// True while the handle names an uploaded mesh.
    bool IsMeshValid(MeshHandle mesh) const;

    /// Draws the frame into the default framebuffer of `size` pixels (the window's drawable size).
    /// Runs the after-main-camera hook. Present with `Window::SwapBuffers`.
    void Render(const RenderFrame& frame, glm::ivec2 size);

    /// Draws the frame once into an offscreen target of width × height pixels and returns it.
    /// Draws the overlays; does not run the hook and leaves the window's last frame untouched.
    Image RenderToImage(const RenderFrame& frame, int width, int height);
    /// The same into `into`, reusing its storage; false (reported) when nothing could be drawn.
    bool RenderToImage(const RenderFrame& frame, int width, int height, Image& into);

    /// The last frame `Render` drew, also after the buffers were swapped; empty before the first.
    Image ReadBackbuffer();
    /// The same into `into`, reusing its storage; false (and `into` untouched) before the first frame.
    bool ReadBackbuffer(Image& into);

    /// The target being drawn right now, scaled to width × height when both are positive
    /// (bilinear). Meant for the after-main-camera hook; outside a frame, the last window frame.
    Image ReadTarget(int width = 0, int height = 0);
    /// Scales the target being drawn (outside a frame, the last window frame) into `into`, bilinear,
    /// on the GPU, with alpha 1 when `opaque`; false when either has no storage. For readers that
    /// fetch the pixels later.
    bool BlitTarget(const RenderTarget& into, bool opaque = false) const;

    /// Asks for a copy of what the main camera draws in the next `Render` (after its blur, before the
    /// overlays), read back through a pixel buffer so that no frame waits or draws the scene twice.
    void RequestMainCameraPicture();
    /// The size of the picture a `Render` has copied and not handed out yet; zero when there is none.
    glm::ivec2 MainCameraPictureSize() const;
    /// Takes that picture, opaque, top row first, into `into` (reusing its storage); false when none is
    /// waiting. Waits for the copy if the frame is still being drawn.
    bool TakeMainCameraPicture(Image& into);

    /// Called once per `Render`, right after the main camera (and its blur) has drawn. The hook may read
    /// pixels (`ReadTarget`) but must not render.
    void SetAfterMainCamera(std::function<void(Renderer&)> hook);

    /// Draws `overlay` after every camera of each frame, window frames and offscreen pictures alike,
    /// in the order added. The overlay must outlive its registration.
    void AddOverlay(RenderOverlay* overlay);
    void RemoveOverlay(RenderOverlay* overlay);

private:
    Renderer() = default;
    bool Init();

    void DrawFrame(const RenderFrame& frame, RenderTarget& target, bool runHook);
    void DrawShadowMap(const RenderFrame& frame);
    void DrawCamera(const RenderFrame& frame, const CameraView& camera, const RenderTarget& target);
    void ClearCamera(const CameraView& camera, const glm::ivec4& rect);
    void UseLighting(const RenderFrame& frame, const CameraView& camera, const glm::ivec4& rect);

    MeshRegistry meshes_;
    ShadowMap shadowMap_;
    TargetBlit blit_;
    BlurEffect blur_;
    TargetCopy copy_;
    RenderTarget windowTarget_;
    RenderTarget imageTarget_;
    RenderTarget scaledTarget_;
    const RenderTarget* drawing_ = nullptr;
    std::unique_ptr<GlProgram> lit_;
    std::unique_ptr<GlProgram> shadow_;
    std::unique_ptr<GlProgram> sky_;
    unsigned int emptyVertexArray_ = 0;
    glm::mat4 lightViewProjection_{1.0f};
    bool shadowDrawn_ = false;
    std::function<void(Renderer&)> afterMainCamera_;
    std::vector<RenderOverlay*> overlays_;
    AsyncReadback pictureRead_;
    glm::ivec2 pictureSize_{0};
    bool pictureWanted_ = false;
};

}  // namespace engine

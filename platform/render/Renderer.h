#pragma once

#include <chrono>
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

    /// Draws once, out of sight, every kind of pass a window's first frame makes, for a window of
    /// `size` pixels: the sky, shadows, opaque meshes, the overlays' first draws and the present. A
    /// software renderer (llvmpipe) builds code for each kind on first use, milliseconds each; done
    /// before the first frame, that frame does not wait for it. The window's back buffer holds garbage
    /// in a corner afterwards, which the first frame overwrites.
    void WarmUpFirstFrame(glm::ivec2 size);
    /// Draws the next kind of pass not warmed yet, in the order the game first needs them: read-backs
    /// through a pixel buffer, blended meshes, the window-sized main-camera picture, the blur, the
    /// overlays' other draws (cameras drawing into part of the target are not warmed: the game's draw
    /// the whole window). Meant for the wait between frames:
    /// it draws into a small target of its own, waits for no drawing to finish and changes no pixel of
    /// the window or of the last frame, nor any picture waiting to be taken. False when nothing was
    /// left to warm.
    bool WarmUpNext(glm::ivec2 size);
    /// Kinds of pass `WarmUpNext` has still to draw.
    int WarmUpsLeft() const;
    /// Both of the above at once.
    void WarmUp(glm::ivec2 size);
    /// Waits at most `timeout` for the drawing of the last frame (or warm-up piece) to finish on the
    /// rasterising threads; true once it has. A warm-up piece started earlier would wait for it inside
    /// its first draw. In the browser it does not wait (WebGL allows no wait), only asks.
    bool WaitForDrawing(std::chrono::nanoseconds timeout);
    /// Kinds of pass a frame drew before they were warmed (each was built in that frame).
    int ColdPasses() const;

    /// Copies a mesh to the GPU; an invalid handle (and one log line) if the mesh is empty or inconsistent.
    MeshHandle UploadMesh(const MeshData& mesh);
    /// Frees the mesh; items that still name it are skipped from then on.
    void ReleaseMesh(MeshHandle mesh);
    /// True while the handle names an uploaded mesh.
    bool IsMeshValid(MeshHandle mesh) const;

    /// Draws the frame into the default framebuffer of `size` pixels (the window's drawable size).
    /// Runs the after-main-camera hook. Present with `Window::SwapBuffers`.
    void Render(const RenderFrame& frame, glm::ivec2 size);
    /// How large the cameras draw in a window frame, per side of the window (0.25 to 1): below 1 the 3D
    /// view is drawn smaller and stretched over the window, while the overlays (the UI and its text)
    /// are drawn at the window's own pixels. Offscreen renders are drawn at their size.
    void SetRenderScale(float scale);
    float RenderScale() const { return renderScale_; }
    /// The size the cameras draw at in a window frame of `window` pixels.
    glm::ivec2 SceneSize(glm::ivec2 window) const;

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
    bool BlitTarget(const RenderTarget& into, bool opaque = false);

    /// Asks for a copy of what the main camera draws in the next `Render` (after its blur, before the
    /// overlays), read back through a pixel buffer so that no frame waits or draws the scene twice.
    void RequestMainCameraPicture();
    /// The size of the picture a `Render` has copied and not handed out yet; zero when there is none.
    glm::ivec2 MainCameraPictureSize() const;
    /// Takes that picture, opaque, top row first, into `into` (reusing its storage); false when none is
    /// waiting. Waits for the copy if the frame is still being drawn.
    bool TakeMainCameraPicture(Image& into);
    /// The read-back the clip recorder takes its frames through. The renderer keeps it, so the recorder
    /// of each run (a reloaded scene makes a new one) reads through the same target and pixel buffer
    /// instead of making them in its first frames. One recorder records at a time.
    AsyncReadback& ClipReadback() { return clipRead_; }

    /// Called once per `Render`, right after the main camera (and its blur) has drawn. The hook may read
    /// pixels (`ReadTarget`) but must not render.
    void SetAfterMainCamera(std::function<void(Renderer&)> hook);
    bool HasAfterMainCamera() const { return static_cast<bool>(afterMainCamera_); }

    /// Draws `overlay` after every camera of each frame, window frames and offscreen pictures alike,
    /// in the order added. The overlay must outlive its registration.
    void AddOverlay(RenderOverlay* overlay);
    void RemoveOverlay(RenderOverlay* overlay);

private:
    /// The kinds of pass the warm-up draws, each once.
    enum class Pass : unsigned {
        FirstFrame = 1u << 0,
        ScaledRead = 1u << 1,
        Blended = 1u << 2,
        Picture = 1u << 3,
        Blur = 1u << 4,
        Overlays = 1u << 5,
    };
    /// After the first frame's, in the order the game first needs them.
    static constexpr Pass kLaterPasses[] = {Pass::ScaledRead, Pass::Blended, Pass::Picture, Pass::Blur,
                                            Pass::Overlays};

    Renderer() = default;
    bool Init();

    void Use(Pass pass);
    void MarkDrawn();
    void WarmPass(Pass pass, glm::ivec2 size);
    RenderFrame WarmFrame(Pass pass) const;
    void WarmOverlays(RenderOverlay::Stage stage);

    void DrawFrame(const RenderFrame& frame, RenderTarget& target, bool runHook, bool overlays = true);
    void DrawOverlays(const RenderFrame& frame, const RenderTarget& target);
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
    // What the cameras draw into when the render scale is below 1.
    RenderTarget sceneTarget_;
    float renderScale_ = 1.0f;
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
    AsyncReadback clipRead_;
    glm::ivec2 pictureSize_{0};
    bool pictureWanted_ = false;
    // What the warm-up draws into: small, and never shown or read by the game.
    RenderTarget warmTarget_;
    MeshHandle warmMesh_;
    unsigned warm_ = 0;
    bool warming_ = false;
    int coldPasses_ = 0;
    // A fence after the last frame or warm-up piece (a GLsync).
    void* drawn_ = nullptr;
};

}  // namespace engine

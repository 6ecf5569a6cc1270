/*
 * Draws a RenderFrame with OpenGL: one shadow map for the whole frame, then the cameras in order
 * into an offscreen target, then the overlays, and for a window the present. DrawFrame is the
 * shared core of Render, RenderToImage and some warm-up pieces; while it runs, drawing_ names its
 * target, so the hook after the main camera can read the unfinished picture. The bits in warm_
 * record which kinds of pass have run: WarmPass sets them ahead of need, and Use counts those a
 * real frame reached first. The code needs a current GL context.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <utility>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Camera.h"
#include "platform/render/AsyncReadback.h"
#include "platform/render/Gl.h"
#include "platform/render/ShaderSources.h"

namespace engine {

namespace {

constexpr int kShadowMapSize = 1024;
// The warm-up's own target: 12 x 20 keeps the blur's halves and quarters sizes that are no powers of two,
// like the real ones (the driver builds other code for textures whose sizes are).
constexpr glm::ivec2 kWarmSize{12, 20};
// Init stores this unit in the sampler uniform once, and UseLighting binds the depth texture to
// the same unit; the two have to agree.
constexpr int kShadowTextureUnit = 0;

// An item that passed a camera's culling, with its distance from the eye for sorting. Both
// pointers are borrowed from the frame and the mesh registry, for the length of one DrawCamera
// call.
struct Visible {
    const DrawItem* item;
    const GpuMesh* mesh;
    float distance;
};

// Turns a fractional viewport into x, y, width, height in pixels, clamped to the target. It rounds
// the edges rather than the width, so neighbouring viewports meet without gap or overlap: on 101
// pixels, halves at 0 and 0.5 share the edge 51 and get widths 51 and 50.
glm::ivec4 PixelRect(const glm::vec4& viewport, glm::ivec2 size) {
    const int x0 = static_cast<int>(std::lround(viewport.x * size.x));
    const int y0 = static_cast<int>(std::lround(viewport.y * size.y));
    const int x1 = static_cast<int>(std::lround((viewport.x + viewport.z) * size.x));
    const int y1 = static_cast<int>(std::lround((viewport.y + viewport.w) * size.y));
    const glm::ivec2 low = glm::clamp(glm::ivec2(x0, y0), glm::ivec2(0), size);
    const glm::ivec2 high = glm::clamp(glm::ivec2(x1, y1), glm::ivec2(0), size);
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Gamma-encodes a linear colour, so 0.5 becomes about 0.73. The clamp comes first because pow is
// undefined for a negative base.
glm::vec3 Encode(const glm::vec3& linear) {
    return glm::pow(glm::clamp(linear, 0.0f, 1.0f), glm::vec3(1.0f / 2.2f));
}

void DrawMesh(const GpuMesh& mesh) {
    glBindVertexArray(mesh.vertexArray);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}

}  // namespace

// Returns null when any shader or target fails to build. The half-made renderer is then destroyed,
// which works because GL ignores the deletion of vertex array 0.
std::unique_ptr<Renderer> Renderer::Create() {
    std::unique_ptr<Renderer> renderer(new Renderer());
    if (!renderer->Init()) {
        return nullptr;
    }
    return renderer;
}

bool Renderer::Init() {
    lit_ = GlProgram::Build("lit", shaders::kLitVertex, shaders::kLitFragment);
    shadow_ = GlProgram::Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment);
    sky_ = GlProgram::Build("sky", shaders::kFullscreenVertex, shaders::kSkyFragment);
    if (!lit_ || !shadow_ || !sky_ || !blit_.Create() || !blur_.Create() || !copy_.Create() ||
        !shadowMap_.Create(kShadowMapSize)) {
        return false;
    }
    // glUniform calls act on the program in use, so it has to be made current before its sampler
    // is set.
    lit_->Use();
    glUniform1i(lit_->Uniform("uShadowMap"), kShadowTextureUnit);
    // Draws without vertex attributes, such as the sky triangle, still need a vertex array bound.
    glGenVertexArrays(1, &emptyVertexArray_);
    return true;
}

Renderer::~Renderer() {
    if (drawn_ != nullptr) {
        glDeleteSync(static_cast<GLsync>(drawn_));
    }
    glDeleteVertexArrays(1, &emptyVertexArray_);
}

void Renderer::WarmUpFirstFrame(glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0 || (warm_ & static_cast<unsigned>(Pass::FirstFrame)) != 0) {
        return;
    }
    // The window's own target is made now too, rather than in the first frame.
    windowTarget_.Resize(size, true);
    WarmPass(Pass::FirstFrame, size);
}

// Runs at most one outstanding piece per call, so a caller can spread the cost over several waits.
// True means a piece was run; false means none is left or the size is empty.
bool Renderer::WarmUpNext(glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) {
        return false;
    }
    for (const Pass pass : kLaterPasses) {
        if ((warm_ & static_cast<unsigned>(pass)) == 0) {
            WarmPass(pass, size);
            // The triangle is needed only until the last piece is done.
            if (WarmUpsLeft() == 0) {
                ReleaseMesh(warmMesh_);
            }
            return true;
        }
    }
    return false;
}

int Renderer::WarmUpsLeft() const {
    return static_cast<int>(
        std::count_if(std::begin(kLaterPasses), std::end(kLaterPasses),
                      [this](Pass pass) { return (warm_ & static_cast<unsigned>(pass)) == 0; }));
}

void Renderer::WarmUp(glm::ivec2 size) {
    WarmUpFirstFrame(size);
    while (WarmUpNext(size)) {
    }
}

int Renderer::ColdPasses() const {
    int cold = coldPasses_;
    for (const RenderOverlay* overlay : overlays_) {
        cold += overlay->ColdDraws();
    }
    return cold;
}

// Marks a pass as having run. Its first use counts as cold only outside a warm-up, so coldPasses_
// tells how many kinds of pass a real frame had to run unprepared.
void Renderer::Use(Pass pass) {
    if ((warm_ & static_cast<unsigned>(pass)) == 0) {
        warm_ |= static_cast<unsigned>(pass);
        coldPasses_ += warming_ ? 0 : 1;
    }
}

// Describes a tiny scene for a warm-up: the triangle 5 units in front of a default camera, which
// sits at the origin looking down -Z, so it falls between the clip planes and inside the view.
RenderFrame Renderer::WarmFrame(Pass pass) const {
    RenderFrame frame;
    DrawItem opaque;
    opaque.mesh = warmMesh_;
    opaque.model = glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -5.0f});
    frame.items = {opaque};
    if (pass == Pass::Blended) {
        DrawItem blended = opaque;
        // Any alpha below 1 sends the item through DrawCamera's translucent branch.
        blended.color.a = 0.5f;
        frame.items.push_back(blended);
    }
    CameraView main;
    frame.cameras = {main};
    frame.mainCamera = 0;
    frame.shadow.radius = 9.0f;
    frame.drawOverlays = false;
    return frame;
}

// Sets up the same GL state as DrawOverlays, but on the small target, and puts blending and depth
// writes back afterwards.
void Renderer::WarmOverlays(RenderOverlay::Stage stage) {
    glBindFramebuffer(GL_FRAMEBUFFER, warmTarget_.Framebuffer());
    glViewport(0, 0, kWarmSize.x, kWarmSize.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    for (RenderOverlay* overlay : overlays_) {
        overlay->WarmUp(kWarmSize, stage);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::WarmPass(Pass pass, glm::ivec2 size) {
    // Marked before the work, and even if the target cannot be made: WarmUp's loop then still
    // ends, and Use finds the pass already known.
    warm_ |= static_cast<unsigned>(pass);
    if (!warmTarget_.Resize(kWarmSize, true)) {
        return;
    }
    // The mesh is shared by the pieces and uploaded again if it has been released in the meantime.
    if (meshes_.Find(warmMesh_) == nullptr) {
        MeshData triangle;
        triangle.positions = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
        triangle.normals.assign(3, {0.0f, 0.0f, 1.0f});
        triangle.colors.assign(3, glm::vec4(1.0f));
        triangle.indices = {0, 1, 2};
        warmMesh_ = UploadMesh(triangle);
    }
    // The game's hook and a picture it asked for wait for its next frame.
    warming_ = true;
    std::function<void(Renderer&)> hook = std::move(afterMainCamera_);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    afterMainCamera_ = nullptr;
    const bool pictureWanted = std::exchange(pictureWanted_, false);
    switch (pass) {
        case Pass::FirstFrame:
            // In a frame's order: the overlays over the cameras in the same target, then the present.
            DrawFrame(WarmFrame(pass), warmTarget_, false);
            WarmOverlays(RenderOverlay::Stage::FirstFrame);
            copy_.Present(warmTarget_);
            break;
        case Pass::ScaledRead: {
            // The clip recorder's and the game-over picture's: a scaled copy read through a pixel
            // buffer. The piece runs once the last frame is drawn, so the wait for its 3 x 5 copy is short.
            AsyncReadback read;
            Image none;
            // BlitTarget copies from drawing_, and would fall back to the window's target if this
            // were null.
            drawing_ = &warmTarget_;
            read.Request(*this, 3, 5, none);
            read.Finish(none);
            drawing_ = nullptr;
            break;
        }
        case Pass::Picture:
            // The target and buffer of the game-over picture, made at the window's size now rather than in
            // that frame (unless the game is using them).
            if (!pictureWanted) {
                pictureRead_.Prepare(size.x, size.y);
            }
            break;
        case Pass::Overlays:
            WarmOverlays(RenderOverlay::Stage::Later);
            break;
        case Pass::Blur:
            // The blur's passes bring no vertex array of their own, so the empty one is bound
            // around them.
            glBindVertexArray(emptyVertexArray_);
            blur_.WarmUp(warmTarget_, {0, 0, kWarmSize.x, kWarmSize.y}, blit_);
            glBindVertexArray(0);
            break;
        default:
            DrawFrame(WarmFrame(pass), warmTarget_, false);
            break;
    }
    pictureWanted_ = pictureWanted;
    afterMainCamera_ = std::move(hook);
    warming_ = false;
    MarkDrawn();
}

// Puts a fence after the commands issued so far. One is enough: GL finishes commands in order, so
// the newest fence also covers the work before it.
void Renderer::MarkDrawn() {
    if (drawn_ != nullptr) {
        glDeleteSync(static_cast<GLsync>(drawn_));
    }
    drawn_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// True when no drawing is outstanding, false when the time ran out. A timeout keeps the fence, so
// the caller can ask again; any other result drops it.
bool Renderer::WaitForDrawing(std::chrono::nanoseconds timeout) {
    if (drawn_ == nullptr) {
        return true;
    }
#ifdef __EMSCRIPTEN__
    // WebGL waits for nothing (its longest client wait is 0): there the call only asks whether it is done.
    timeout = std::chrono::nanoseconds::zero();
#endif
    // The flush bit makes sure the fence itself is submitted, since an unflushed one might never
    // signal. The maximum with 0 stops a negative timeout from turning into a huge unsigned one.
    const GLenum state = glClientWaitSync(static_cast<GLsync>(drawn_), GL_SYNC_FLUSH_COMMANDS_BIT,
                                          static_cast<GLuint64>(std::max<std::int64_t>(timeout.count(), 0)));
    if (state == GL_TIMEOUT_EXPIRED) {
        return false;
    }
    glDeleteSync(static_cast<GLsync>(drawn_));
    drawn_ = nullptr;
    return true;
}

MeshHandle Renderer::UploadMesh(const MeshData& mesh) {
    return meshes_.Add(mesh);
}

void Renderer::ReleaseMesh(MeshHandle mesh) {
    meshes_.Remove(mesh);
}

bool Renderer::IsMeshValid(MeshHandle mesh) const {
    return meshes_.Find(mesh) != nullptr;
}

// Sets a flag that the next DrawFrame with hooks enabled takes up once it has drawn the main
// camera; the pixels are fetched later with TakeMainCameraPicture.
void Renderer::RequestMainCameraPicture() {
    pictureWanted_ = true;
}

glm::ivec2 Renderer::MainCameraPictureSize() const {
    return pictureRead_.Pending() ? pictureSize_ : glm::ivec2(0);
}

bool Renderer::TakeMainCameraPicture(Image& into) {
    return pictureRead_.Finish(into);
}

void Renderer::SetAfterMainCamera(std::function<void(Renderer&)> hook) {
    afterMainCamera_ = std::move(hook);
}

// Overlays are borrowed, not owned: one has to be removed before it is destroyed. They are drawn
// in the order added, so later ones lie on top.
void Renderer::AddOverlay(RenderOverlay* overlay) {
    overlays_.push_back(overlay);
}

void Renderer::RemoveOverlay(RenderOverlay* overlay) {
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
}

// Draws a frame for the window. At full scale everything goes straight into the window's target;
// at a reduced scale the cameras draw into a smaller target that is stretched onto it. An empty
// size, as a minimised window may have, draws nothing.
void Renderer::Render(const RenderFrame& frame, glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0 || !windowTarget_.Resize(size, true)) {
        return;
    }
    const glm::ivec2 scene = SceneSize(size);
    // If the smaller target cannot be made, the frame is drawn at full size instead of being lost.
    if (scene == size || !sceneTarget_.Resize(scene, true)) {
        DrawFrame(frame, windowTarget_, true);
    } else {
        DrawFrame(frame, sceneTarget_, true, false);
        // DrawFrame has reset drawing_, so the source of the stretch has to be named again.
        drawing_ = &sceneTarget_;
        BlitTarget(windowTarget_, true);
        drawing_ = nullptr;
        // Held back until after the stretch, so the overlays are drawn at the window's own
        // resolution.
        DrawOverlays(frame, windowTarget_);
    }
    copy_.Present(windowTarget_);
    MarkDrawn();
}

void Renderer::SetRenderScale(float scale) {
    renderScale_ = std::clamp(scale, 0.25f, 1.0f);
}

// The size the cameras draw at, at least 1 x 1: 1280 x 720 at scale 0.5 gives 640 x 360, while a
// side of 1 pixel at 0.25 rounds to 0 and is raised to 1.
glm::ivec2 Renderer::SceneSize(glm::ivec2 window) const {
    if (renderScale_ >= 1.0f) {
        return window;
    }
    return glm::max(glm::ivec2(glm::round(glm::vec2(window) * renderScale_)), glm::ivec2(1));
}

Image Renderer::RenderToImage(const RenderFrame& frame, int width, int height) {
    Image image;
    RenderToImage(frame, width, height, image);
    return image;
}

// Uses a target of its own, so the window's last picture stays readable. The hook does not run,
// and a requested main-camera picture keeps waiting for a window frame.
bool Renderer::RenderToImage(const RenderFrame& frame, int width, int height, Image& into) {
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "render: cannot render into a %dx%d image\n", width, height);
        return false;
    }
    if (!imageTarget_.Resize({width, height}, true)) {
        return false;
    }
    DrawFrame(frame, imageTarget_, false);
    return copy_.Read(imageTarget_, into);
}

Image Renderer::ReadBackbuffer() {
    Image image;
    ReadBackbuffer(image);
    return image;
}

// Reads the renderer's own window target rather than the system's back buffer, so the picture is
// still there after a buffer swap.
bool Renderer::ReadBackbuffer(Image& into) {
    return copy_.Read(windowTarget_, into);
}

// Reads the target being drawn, or the window's between frames. A width or height of 0 or less
// means the source's own size; any other size goes through a scaled copy.
Image Renderer::ReadTarget(int width, int height) {
    const RenderTarget& source = drawing_ != nullptr ? *drawing_ : windowTarget_;
    Image image;
    if (width <= 0 || height <= 0 || glm::ivec2(width, height) == source.Size() ||
        source.Framebuffer() == 0) {
        copy_.Read(source, image);
        return image;
    }
    if (!scaledTarget_.Resize({width, height}, false) || !BlitTarget(scaledTarget_)) {
        return {};
    }
    copy_.Read(scaledTarget_, image);
    return image;
}

// Stretches the whole current source over the whole of `into`; false when either has no
// framebuffer yet.
bool Renderer::BlitTarget(const RenderTarget& into, bool opaque) {
    const RenderTarget& source = drawing_ != nullptr ? *drawing_ : windowTarget_;
    if (source.Framebuffer() == 0 || into.Framebuffer() == 0) {
        return false;
    }
    Use(Pass::ScaledRead);
    blit_.Draw(source, {0, 0, source.Size().x, source.Size().y}, into, {0, 0, into.Size().x, into.Size().y},
               opaque);
    return true;
}

// Draws the shadow map, the cameras and, if asked, the overlays into `target`. `runHook` also
// governs the main-camera picture, so both happen in window frames and not in image or warm-up
// ones.
void Renderer::DrawFrame(const RenderFrame& frame, RenderTarget& target, bool runHook, bool overlays) {
    drawing_ = &target;
    Use(Pass::FirstFrame);
    // A warm-up piece after the first frame samples the shadow map as that frame left it.
    shadowDrawn_ = warming_ && (warm_ & static_cast<unsigned>(Pass::FirstFrame)) != 0 && shadowDrawn_;
    if (!shadowDrawn_ && frame.shadow.enabled && frame.shadow.radius > 0.0f) {
        DrawShadowMap(frame);
    }
    for (std::size_t i = 0; i < frame.cameras.size(); ++i) {
        DrawCamera(frame, frame.cameras[i], target);
        // The hook runs before the request is checked, so a picture the hook asks for is taken
        // from this same frame, before later cameras draw over it.
        if (runHook && static_cast<int>(i) == frame.mainCamera) {
            if (afterMainCamera_) {
                afterMainCamera_(*this);
            }
            if (pictureWanted_) {
                pictureWanted_ = false;
                Use(Pass::Picture);
                Image earlier;
                pictureRead_.Request(*this, target.Size().x, target.Size().y, earlier);
                // Kept because the target may change size before the picture is taken; at a
                // reduced render scale this is the smaller scene size.
                pictureSize_ = target.Size();
            }
        }
    }
    if (overlays) {
        DrawOverlays(frame, target);
    }
    glBindVertexArray(0);
    drawing_ = nullptr;
}

void Renderer::DrawOverlays(const RenderFrame& frame, const RenderTarget& target) {
    if (!frame.drawOverlays || overlays_.empty()) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
    glViewport(0, 0, target.Size().x, target.Size().y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Indexing with the size read anew each round stays valid if an overlay adds another while
    // drawing.
    for (std::size_t i = 0; i < overlays_.size(); ++i) {
        overlays_[i]->DrawOverlay(target.Size());
    }
    // Overlays may leave scissoring or blending on, so the state is put back for whatever draws
    // next.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Draws the casters' depth as seen from the light, once for all cameras. Layers and culling masks
// play no part here, so an item can cast a shadow although a given camera does not show it.
void Renderer::DrawShadowMap(const RenderFrame& frame) {
    lightViewProjection_ = shadowMap_.Fit(frame.lighting.direction, frame.shadow.focus, frame.shadow.radius);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_.Framebuffer());
    glViewport(0, 0, shadowMap_.Size(), shadowMap_.Size());
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // The clear obeys the scissor test and the depth mask, so both had to be set above for it to
    // reach the whole map.
    glClear(GL_DEPTH_BUFFER_BIT);
    // Slope-scaled offset keeps lit faces from shadowing themselves (acne).
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    shadow_->Use();
    const int matrix = shadow_->Uniform("uLightModelViewProjection");
    for (const DrawItem& item : frame.items) {
        const GpuMesh* mesh = meshes_.Find(item.mesh);
        if (!item.castsShadow || mesh == nullptr) {
            continue;
        }
        glUniformMatrix4fv(matrix, 1, GL_FALSE, glm::value_ptr(lightViewProjection_ * item.model));
        DrawMesh(*mesh);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowDrawn_ = true;
}

// Prepares the camera's rectangle. The clears stay inside it because DrawCamera has set the
// scissor, which the viewport alone would not do.
void Renderer::ClearCamera(const CameraView& camera, const glm::ivec4& rect) {
    switch (camera.clear) {
        case ClearMode::Sky:
            glClear(GL_DEPTH_BUFFER_BIT);
            // The sky must neither be hidden by depth nor write any; DrawCamera switches both back
            // on before it draws items. Colour needs no clear, as the sky covers the rectangle.
            glDisable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            glDisable(GL_BLEND);
            sky_->Use();
            glUniform3fv(sky_->Uniform("uSkyTop"), 1, glm::value_ptr(camera.skyTop));
            glUniform3fv(sky_->Uniform("uSkyBottom"), 1, glm::value_ptr(camera.skyBottom));
            glUniform4fv(sky_->Uniform("uViewport"), 1, glm::value_ptr(glm::vec4(rect)));
            glBindVertexArray(emptyVertexArray_);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            break;
        case ClearMode::SolidColor: {
            // A clear value bypasses the shaders, so the linear colour is encoded here; alpha is
            // passed on as it is.
            const glm::vec3 color = Encode(glm::vec3(camera.clearColor));
            glClearColor(color.r, color.g, color.b, camera.clearColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case ClearMode::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
    }
}

// Makes the lit program current and fills in what stays the same for the whole camera. DrawCamera
// relies on the program still being in use when it sets the per-item uniforms.
void Renderer::UseLighting(const RenderFrame& frame, const CameraView& camera, const glm::ivec4& rect) {
    const Lighting& light = frame.lighting;
    const GlProgram& p = *lit_;
    p.Use();
    // The light's travel direction is negated to point from the surface to the light. A zero
    // vector cannot be normalised and would give NaN.
    glUniform3fv(p.Uniform("uToLight"), 1, glm::value_ptr(-glm::normalize(light.direction)));
    glUniform3fv(p.Uniform("uLightColor"), 1, glm::value_ptr(light.color * light.intensity));
    glUniform3fv(p.Uniform("uAmbientSky"), 1, glm::value_ptr(light.ambientSky));
    glUniform3fv(p.Uniform("uAmbientGround"), 1, glm::value_ptr(light.ambientGround));
    glUniform1f(p.Uniform("uRim"), light.rim);
    glUniform3fv(p.Uniform("uSkyTop"), 1, glm::value_ptr(camera.skyTop));
    glUniform3fv(p.Uniform("uSkyBottom"), 1, glm::value_ptr(camera.skyBottom));
    glUniform4fv(p.Uniform("uViewport"), 1, glm::value_ptr(glm::vec4(rect)));
    glUniform2f(p.Uniform("uFog"), camera.fogStart, camera.fogEnd);
    glUniform1i(p.Uniform("uShadowOn"), shadowDrawn_ ? 1 : 0);
    if (shadowDrawn_) {
        // World size of one shadow-map texel: radius 9 on a 1024 map gives 18 / 1024, about 0.018
        // units, and the normal offset below is one and a half times that, about 0.026.
        const float texelWorld = 2.0f * frame.shadow.radius / static_cast<float>(shadowMap_.Size());
        glUniformMatrix4fv(p.Uniform("uLightViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(lightViewProjection_));
        glUniform1f(p.Uniform("uShadowTexel"), 1.0f / static_cast<float>(shadowMap_.Size()));
        glUniform1f(p.Uniform("uShadowStrength"), glm::clamp(frame.shadow.strength, 0.0f, 1.0f));
        glUniform1f(p.Uniform("uNormalOffset"), 1.5f * texelWorld);
        glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
        glBindTexture(GL_TEXTURE_2D, shadowMap_.DepthTexture());
    }
}

// Draws one camera: clears its rectangle, culls and sorts the items, draws opaque ones and then
// translucent ones, and blurs last. An empty rectangle is left out early, which also keeps the
// aspect ratio from dividing by zero.
void Renderer::DrawCamera(const RenderFrame& frame, const CameraView& camera, const RenderTarget& target) {
    const glm::ivec4 rect = PixelRect(camera.viewport, target.Size());
    if (rect.z <= 0 || rect.w <= 0) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
    glViewport(rect.x, rect.y, rect.z, rect.w);
    glScissor(rect.x, rect.y, rect.z, rect.w);
    glEnable(GL_SCISSOR_TEST);
    // A depth clear only writes when depth writes are on.
    glDepthMask(GL_TRUE);
    ClearCamera(camera, rect);

    const float aspect = static_cast<float>(rect.z) / static_cast<float>(rect.w);
    const glm::mat4 projection =
        glm::perspective(glm::radians(Camera::FieldOfViewAt(camera.fieldOfView, camera.fitAspect, aspect)),
                         aspect, camera.nearPlane, camera.farPlane);
    // The last column of the inverse view matrix is the eye's world position: a view that shifts
    // the world by -5 in z gives an eye at z = 5.
    const glm::vec3 eye = glm::vec3(glm::inverse(camera.view)[3]);
    std::vector<Visible> opaque;
    std::vector<Visible> translucent;
    for (const DrawItem& item : frame.items) {
        // The range test comes first because shifting a 32-bit value by a negative amount or by 32
        // and more is undefined.
        if (item.layer < 0 || item.layer > 31 || (camera.cullingMask & (1u << item.layer)) == 0) {
            continue;
        }
        const GpuMesh* mesh = meshes_.Find(item.mesh);
        if (mesh == nullptr) {
            continue;
        }
        // Measured to the model's origin, not its nearest surface, so the order is approximate for
        // large or overlapping items.
        const Visible visible{&item, mesh, glm::distance(eye, glm::vec3(item.model[3]))};
        (item.color.a < 1.0f ? translucent : opaque).push_back(visible);
    }
    // Near first lets the depth test skip hidden fragments; blended items need the reverse.
    std::sort(opaque.begin(), opaque.end(),
              [](const Visible& a, const Visible& b) { return a.distance < b.distance; });
    std::sort(translucent.begin(), translucent.end(),
              [](const Visible& a, const Visible& b) { return a.distance > b.distance; });

    UseLighting(frame, camera, rect);
    const glm::mat4 viewProjection = projection * camera.view;
    glUniformMatrix4fv(lit_->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(lit_->Uniform("uEye"), 1, glm::value_ptr(eye));
    const int modelUniform = lit_->Uniform("uModel");
    const int normalUniform = lit_->Uniform("uNormalMatrix");
    const int colorUniform = lit_->Uniform("uColor");
    const auto draw = [&](const Visible& v) {
        glUniformMatrix4fv(modelUniform, 1, GL_FALSE, glm::value_ptr(v.item->model));
        // The inverse transpose keeps normals perpendicular to the surface under uneven scaling:
        // stretching x by 2 has to halve a normal's x, not double it.
        glUniformMatrix3fv(normalUniform, 1, GL_FALSE,
                           glm::value_ptr(glm::inverseTranspose(glm::mat3(v.item->model))));
        glUniform4fv(colorUniform, 1, glm::value_ptr(v.item->color));
        DrawMesh(*v.mesh);
    };
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    std::for_each(opaque.begin(), opaque.end(), draw);
    if (!translucent.empty()) {
        Use(Pass::Blended);
        glEnable(GL_BLEND);
        // Alpha has factors of its own, so that drawing over an opaque pixel keeps it opaque: 0.5
        // over 1 gives 0.5 + 1 * 0.5 = 1. With the colour factors it would fall to 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Translucent items are still tested against opaque depth but write none, so one cannot
        // cut away another behind it.
        glDepthMask(GL_FALSE);
        std::for_each(translucent.begin(), translucent.end(), draw);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_SCISSOR_TEST);
    // Comes after the items, so it softens what is in the rectangle so far, earlier cameras
    // included, while later cameras stay sharp on top.
    if (camera.blur) {
        Use(Pass::Blur);
        glBindVertexArray(emptyVertexArray_);
        blur_.Apply(target, rect, blit_);
    }
}

}  // namespace engine

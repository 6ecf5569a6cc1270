#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/MeshHandle.h"

namespace engine {

/// What a camera does to its viewport before drawing.
enum class ClearMode {
    /// Clears depth and paints the sky gradient.
    Sky,
    /// Clears depth and fills with `CameraView::clearColor`.
    SolidColor,
    /// Clears depth only, so the camera draws over the cameras before it.
    DepthOnly,
};

/// One mesh instance to draw.
struct DrawItem {
    MeshHandle mesh;
    /// Mesh space to world space.
    glm::mat4 model{1.0f};
    /// The material's "_Color", linear RGBA, multiplied with the vertex colours; alpha below 1 blends.
    glm::vec4 color{1.0f};
    /// Scene layer 0..31; drawn by cameras whose culling mask has this bit.
    int layer = 0;
    bool castsShadow = true;
};

/// One camera of the frame; several are drawn in the order they are listed.
struct CameraView {
    /// World to eye space; the eye looks down its -Z with +Y up (the `glm::lookAt` convention).
    glm::mat4 view{1.0f};
    /// Vertical field of view in degrees, widened on a target narrower than `fitAspect` (`Camera`).
    float fieldOfView = 60.0f;
    float fitAspect = 0.0f;
    /// Clip planes in world units.
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    /// Part of the target the camera draws into: x, y, width, height as fractions, origin bottom-left.
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    /// Bit n set: items on layer n are drawn.
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    ClearMode clear = ClearMode::Sky;
    /// Linear RGBA, used with `ClearMode::SolidColor`.
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// Linear sky colours at the top and bottom edge of the viewport; distant surfaces fade into them.
    glm::vec3 skyTop{0.35f, 0.55f, 0.85f};
    glm::vec3 skyBottom{0.85f, 0.75f, 0.80f};
    /// Fog towards the sky, in world units from the eye; no fog when fogEnd <= fogStart.
    float fogStart = 40.0f;
    float fogEnd = 160.0f;
    /// Frosted-glass blur of everything in the viewport once this camera has drawn.
    bool blur = false;
};

/// Sunlight plus a soft sky/ground ambient.
struct Lighting {
    /// Direction the light travels in world space (any length but zero).
    glm::vec3 direction{-0.35f, -1.0f, -0.55f};
    /// Linear colour and strength of the directional light.
    glm::vec3 color{1.0f, 0.96f, 0.9f};
    float intensity = 0.85f;
    /// Hemispheric ambient: linear colour reaching surfaces that face up / down.
    glm::vec3 ambientSky{0.52f, 0.56f, 0.66f};
    glm::vec3 ambientGround{0.32f, 0.29f, 0.28f};
    /// Brightening of silhouette edges, 0 for none; typical 0.1..0.3.
    float rim = 0.15f;
};

/// The square region around which the shadow map is fitted.
struct ShadowSettings {
    bool enabled = true;
    /// Centre of the shadowed area in world space (the player's surroundings).
    glm::vec3 focus{0.0f};
    /// Half-size of the shadowed area in world units; smaller gives sharper shadows.
    float radius = 8.0f;
    /// How much direct light a shadow takes away, 0..1.
    float strength = 0.75f;
};

/// Everything the renderer needs for one frame.
struct RenderFrame {
    /// Drawn in this order; a later camera usually clears depth only.
    std::vector<CameraView> cameras;
    std::vector<DrawItem> items;
    Lighting lighting;
    ShadowSettings shadow;
    /// Index in `cameras` after which the after-main-camera hook runs; out of range: no hook.
    int mainCamera = 0;
    /// False leaves out the overlays (the UI): a camera's own picture.
    bool drawOverlays = true;
};

}  // namespace engine

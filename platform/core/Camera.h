#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

/// A ray in world space; `direction` has unit length.
struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
};

/// A perspective camera looking along its object's forward axis (+Z). The renderer
/// draws every enabled camera in `depth` order; the one tagged "MainCamera" is `Main()`.
class Camera : public ComponentOf<Camera> {
public:
    enum class ClearMode { Sky, SolidColor, DepthOnly };

    /// Vertical field of view, degrees.
    float fieldOfView = 60.0f;
    /// On a screen narrower than this aspect (width / height) the view keeps the width it has at it:
    /// the vertical field widens, so what fits across at `fitAspect` fits on a taller phone and stays
    /// the same size beside the UI. 0: the vertical field holds at every aspect.
    float fitAspect = 0.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Layers drawn: bit n for layer n.
    std::uint32_t cullingMask = ~0u;
    /// Lower depth draws first.
    float depth = 0.0f;
    ClearMode clearMode = ClearMode::Sky;
    glm::vec4 backgroundColor{0.2f, 0.3f, 0.5f, 1.0f};
    /// Linear sky colours at the top and bottom edge of the picture (ClearMode::Sky).
    glm::vec3 skyTop{0.35f, 0.55f, 0.85f};
    glm::vec3 skyBottom{0.85f, 0.75f, 0.80f};

    void OnEnable() override;
    void OnDisable() override;

    /// The first enabled camera tagged "MainCamera", or null.
    static Camera* Main();
    /// Enabled cameras, lowest depth first.
    static std::vector<Camera*> AllCameras();

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    /// The vertical field of view, degrees, on a screen of `aspect` (width / height).
    float FieldOfViewAt(float aspect) const { return FieldOfViewAt(fieldOfView, fitAspect, aspect); }
    static float FieldOfViewAt(float fieldOfView, float fitAspect, float aspect);
    /// A ray through the pixel (x, y) of a `width` × `height` screen, origin top-left.
    Ray ScreenPointToRay(float x, float y, int width, int height) const;
};

}  // namespace engine

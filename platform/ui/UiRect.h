#pragma once

#include <cstdint>

#include <glm/mat3x3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace engine {

/// The rectangle of a UI object, in canvas units with y down and the origin at the top-left
/// of the parent's rectangle. The anchors pick a box inside the parent (fractions of its size,
/// (0,0) top-left, (1,1) bottom-right); `Size()` is added to that box's size, and `Position()`
/// moves the pivot from the anchor point. Scale (local x/y) and rotation (Euler z, degrees,
/// counter-clockwise on screen) come from the object's Transform, about the pivot.
class UiRect : public ComponentOf<UiRect> {
public:
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 pivot);
    /// The pivot's offset from its anchor point (canvas units).
    void SetPosition(Vector2 anchoredPosition);
    /// Added to the anchor box's size: the full size when both anchors are equal (canvas units).
    void SetSize(Vector2 sizeDelta);

    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    Vector2 Pivot() const { return pivot_; }
    Vector2 Position() const { return position_; }
    Vector2 Size() const { return sizeDelta_; }

    /// Anchors, pivot and position at one point of the parent, with a fixed size.
    void Place(Vector2 anchor, Vector2 position, Vector2 size);
    /// Stretches over the parent with margins (canvas units) on each side.
    void Fill(float left = 0.0f, float top = 0.0f, float right = 0.0f, float bottom = 0.0f);

    /// Added to the position by tweens; not part of the layout (canvas units).
    Vector2 offset{0.0f};
    /// Multiplies the opacity of this object and everything under it (0..1); tweens fade with it.
    float alpha = 1.0f;
    /// Children draw and take presses only inside this rectangle (its screen bounds).
    bool clipChildren = false;

    /// The pixel rectangle as last laid out and drawn (bounds of the drawn quad, origin top-left).
    Rect ScreenRect() const;
    /// The centre of the drawn rectangle in pixels: where a test or the bot presses.
    Vector2 ScreenCenter() const;
    /// The rectangle's size in canvas units as last laid out.
    Vector2 LaidOutSize() const { return laidOutSize_; }
    /// Maps a point of this rectangle (canvas units from its top-left) to screen pixels.
    Vector2 ToScreen(Vector2 local) const;
    /// Maps a screen pixel into this rectangle's units; false when the drawn transform is degenerate.
    bool FromScreen(Vector2 pixel, Vector2& local) const;
    /// True when the pixel lies on the rectangle as drawn (rotation and scale included).
    bool ContainsScreenPoint(Vector2 pixel) const;

    // Written by the layout pass.
    void SetLaidOut(Vector2 size, const glm::mat3& toScreen, std::uint64_t pass);
    /// Canvas units of this rectangle (origin top-left) to screen pixels, as last laid out.
    const glm::mat3& ToScreenMatrix() const { return toScreen_; }
    /// The number of the last layout pass that reached this rectangle (0: never laid out).
    std::uint64_t LaidOutPass() const { return laidOutPass_; }

private:
    Vector2 anchorMin_{0.5f};
    Vector2 anchorMax_{0.5f};
    Vector2 pivot_{0.5f};
    Vector2 position_{0.0f};
    Vector2 sizeDelta_{100.0f};
    Vector2 laidOutSize_{0.0f};
    glm::mat3 toScreen_{1.0f};
    std::uint64_t laidOutPass_ = 0;
};

}  // namespace engine

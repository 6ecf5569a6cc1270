#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

/// The root of a UI tree: a layout space of canvas units scaled to the screen.
/// Every object under it that has a UiRect is laid out, drawn and hit-tested.
class Canvas : public ComponentOf<Canvas> {
public:
    enum class ScaleMode {
        /// The whole reference rectangle always fits on the screen: scale = the smaller of the
        /// two ratios, and the canvas grows along the other axis (a portrait layout in a
        /// landscape window keeps everything, centred on wider space).
        Fit,
        /// Blend width and height matching in log space by `matchWidthOrHeight`.
        Match,
    };

    /// The size the layout is designed for, in canvas units.
    Vector2 referenceSize{1080.0f, 1920.0f};
    ScaleMode scaleMode = ScaleMode::Fit;
    /// With ScaleMode::Match: 0 matches the width, 1 the height.
    float matchWidthOrHeight = 0.5f;
    /// Higher draws later (on top) and is hit first.
    int sortOrder = 0;

    /// Screen pixels per canvas unit for the runtime's current screen size.
    float Scale() const;
    /// The canvas size in canvas units at the current screen size.
    Vector2 Size() const;
    /// Screen pixels per canvas unit for a screen of `screen` pixels.
    float ScaleFor(Vector2 screen) const;

    void OnEnable() override;
    void OnDisable() override;
    /// The enabled canvases of active objects, in the order they were enabled.
    static std::vector<Canvas*>& Active();
};

}  // namespace engine

/*
 * Works out how many screen pixels one canvas unit takes, and keeps the list of enabled canvases.
 * Scale() and Size() both read the runtime's current screen size and go through ScaleFor, so they
 * agree with each other and follow a resize without any stored value.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"

namespace engine {

namespace {
// Keeps the scale above zero, because Size() divides by it.
constexpr float kMinScale = 1e-4f;
}  // namespace

std::vector<Canvas*>& Canvas::Active() {
    // The initialiser runs once, so the reset that empties the list is registered once too.
    static std::vector<Canvas*> canvases = [] {
        StaticState::Register([] { Active().clear(); });
        return std::vector<Canvas*>();
    }();
    return canvases;
}

void Canvas::OnEnable() {
    Active().push_back(this);
}

void Canvas::OnDisable() {
    auto& active = Active();
    // Harmless if the canvas is no longer listed, as after a reset; the others keep their order.
    active.erase(std::remove(active.begin(), active.end(), this), active.end());
}

float Canvas::ScaleFor(Vector2 screen) const {
    // Without four positive sizes there is no usable ratio or logarithm; a scale of 1 makes Size()
    // equal the screen.
    if (referenceSize.x <= 0.0f || referenceSize.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) {
        return 1.0f;
    }
    const float byWidth = screen.x / referenceSize.x;
    const float byHeight = screen.y / referenceSize.y;
    if (scaleMode == ScaleMode::Fit) {
        // A 1080 x 1920 reference on a 1920 x 1080 screen gives ratios 1.78 and 0.5625; the
        // smaller wins, and the canvas becomes about 3413 x 1920 units.
        return std::max(std::min(byWidth, byHeight), kMinScale);
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms treats doubling and halving alike: ratios 2 and 0.5 at match 0.5 give 1,
    // where a plain average gives 1.25.
    return std::max(std::exp2(std::log2(byWidth) * (1.0f - match) + std::log2(byHeight) * match), kMinScale);
}

float Canvas::Scale() const {
    const Runtime& runtime = GetGameObject().GetRuntime();
    return ScaleFor({static_cast<float>(runtime.ScreenWidth()), static_cast<float>(runtime.ScreenHeight())});
}

Vector2 Canvas::Size() const {
    const Runtime& runtime = GetGameObject().GetRuntime();
    const Vector2 screen{static_cast<float>(runtime.ScreenWidth()),
                         static_cast<float>(runtime.ScreenHeight())};
    return screen / ScaleFor(screen);
}

}  // namespace engine

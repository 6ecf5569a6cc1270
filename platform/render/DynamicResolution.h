#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// How large the 3D view is drawn (`Renderer::SetRenderScale`) so that frames keep to their budget:
/// never above a pixel count (a phone's screen at its full pixel ratio has three times a laptop's),
/// lower by a step when too many of the last frames ran long, higher by a smaller step once frames have
/// kept well inside the budget for a while. The UI is not scaled.
class DynamicResolution {
public:
    struct Settings {
        /// Seconds one frame may take (the display's frame time).
        double budget = 1.0 / 60.0;
        /// Most pixels the 3D view draws (about a 1080p screen).
        double maxPixels = 2.2e6;
        float minScale = 0.5f;
        /// Frames looked at before each decision.
        int window = 20;
        /// Lower when more than this share of the window's frames took over `budget` × `slowFactor`.
        double slowShare = 0.25;
        double slowFactor = 1.2;
        /// Higher when every frame of this many windows in a row took under `budget` × `fastFactor`.
        int fastWindows = 4;
        double fastFactor = 0.7;
        float stepDown = 0.1f;
        float stepUp = 0.05f;
    };

    DynamicResolution() = default;
    explicit DynamicResolution(const Settings& settings) : settings_(settings) {}

    /// Keeps the scale under the pixel count for a window of `window` pixels (before any frame too).
    void FitWindow(glm::ivec2 window);
    /// One frame of `seconds` drawn at a window of `window` pixels.
    void AddFrame(double seconds, glm::ivec2 window);
    /// Seconds one frame may take from now on.
    void SetBudget(double seconds) { settings_.budget = seconds; }
    /// The scale to draw the next frame at.
    float Scale() const { return scale_; }
    /// Holds the scale at `scale` (for measuring against the full-resolution draw); 0 lets it adapt.
    void Fix(float scale);

private:
    float Cap(glm::ivec2 window) const;

    Settings settings_;
    float scale_ = 1.0f;
    float fixed_ = 0.0f;
    int frames_ = 0;
    int slow_ = 0;
    bool allFast_ = true;
    int fastWindows_ = 0;
};

}  // namespace engine

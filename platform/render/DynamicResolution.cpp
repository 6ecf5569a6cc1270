/*
 * Gathers frame times into a window of counters and, once it fills, moves the scale at most one
 * step and starts counting afresh. The pixel cap lowers the scale at once, without waiting for the
 * window. A fixed scale bypasses both.
 */
#include "platform/render/DynamicResolution.h"

#include <algorithm>
#include <cmath>

namespace engine {

float DynamicResolution::Cap(glm::ivec2 window) const {
    const double pixels = static_cast<double>(window.x) * static_cast<double>(window.y);
    if (pixels <= settings_.maxPixels || pixels <= 0.0) {
        return 1.0f;
    }
    // Pixels grow with the square of the scale, hence the root: 2560 × 1440 against 2.2e6 gives
    // about 0.77.
    return static_cast<float>(std::sqrt(settings_.maxPixels / pixels));
}

void DynamicResolution::Fix(float scale) {
    fixed_ = scale;
    // Zero keeps the last scale, and adapting resumes from there.
    if (fixed_ > 0.0f) {
        scale_ = fixed_;
    }
    frames_ = 0;
    slow_ = 0;
    allFast_ = true;
    fastWindows_ = 0;
}

void DynamicResolution::FitWindow(glm::ivec2 window) {
    if (fixed_ <= 0.0f) {
        scale_ = std::min(scale_, std::max(Cap(window), settings_.minScale));
    }
}

void DynamicResolution::AddFrame(double seconds, glm::ivec2 window) {
    if (fixed_ > 0.0f) {
        return;
    }
    // The minimum scale wins over the pixel cap.
    const float cap = std::max(Cap(window), settings_.minScale);
    scale_ = std::min(scale_, cap);
    ++frames_;
    slow_ += seconds > settings_.budget * settings_.slowFactor ? 1 : 0;
    allFast_ = allFast_ && seconds < settings_.budget * settings_.fastFactor;
    if (frames_ < settings_.window) {
        return;
    }
    // With the defaults, 5 slow frames of 20 change nothing; 6 lower the scale.
    if (static_cast<double>(slow_) > settings_.slowShare * frames_) {
        scale_ = std::max(settings_.minScale, scale_ - settings_.stepDown);
        fastWindows_ = 0;
    } else if (allFast_ && ++fastWindows_ >= settings_.fastWindows) {
        scale_ = std::min(cap, scale_ + settings_.stepUp);
        fastWindows_ = 0;
    } else if (!allFast_) {
        fastWindows_ = 0;
    }
    frames_ = 0;
    slow_ = 0;
    allFast_ = true;
}

}  // namespace engine

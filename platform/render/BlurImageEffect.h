#pragma once

#include "platform/core/Component.h"

namespace engine {

/// Full-screen blur of its camera's output while enabled.
class BlurImageEffect : public ComponentOf<BlurImageEffect> {
public:
    /// Blur radius in pixels at 540 × 960; scaled with the output size.
    float radius = 12.0f;
};

}  // namespace engine

#pragma once

namespace engine {

/// Easing curves of a tween's progress.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    /// Overshoots and settles: pops.
    OutBack,
    OutElastic,
    OutBounce,
    /// 0 → 1 → 0 on a sine half-wave: a pulse that returns to rest.
    Pulse,
};

/// The eased value of progress `t` (clamped to 0..1); 0 at 0 and 1 at 1 (Pulse: 0 at both ends).
float Eased(Ease ease, float t);

}  // namespace engine

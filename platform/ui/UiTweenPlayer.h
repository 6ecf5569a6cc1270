#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Ease.h"

namespace engine {

/// What a tween track drives.
enum class UiTweenProperty {
    /// Transform local scale x/y (from/to are the scales).
    Scale,
    /// UiRect offset in canvas units, added to its laid-out position.
    Position,
    /// Transform Euler z in degrees (from.x/to.x).
    Rotation,
    /// UiRect alpha, 0..1 (from.x/to.x).
    Alpha,
};

/// How a track behaves after its duration.
enum class UiTweenLoop {
    /// Holds the end value.
    Once,
    /// Starts over.
    Repeat,
    /// Runs back and forth.
    PingPong,
};

/// One track: while the object's Animator is in `state`, the property goes from `from` to `to`
/// over `duration` seconds, `delay` seconds after the state began (it holds `from` until then).
struct UiTween {
    std::string state;
    UiTweenProperty property = UiTweenProperty::Scale;
    Vector2 from{1.0f};
    Vector2 to{1.0f};
    float delay = 0.0f;
    float duration = 0.25f;
    Ease ease = Ease::OutQuad;
    UiTweenLoop loop = UiTweenLoop::Once;
};

/// Poses a UI object from the Animator on the same object: the tracks of its current state are
/// evaluated at `StateTime()` after the animators step. Properties without a track in the current
/// state are left alone, so game code may drive them too.
class UiTweenPlayer : public ComponentOf<UiTweenPlayer> {
public:
    void AddTrack(UiTween track) { tracks.push_back(std::move(track)); }
    std::vector<UiTween> tracks;

    /// Writes the current state's tracks into the Transform and UiRect (called by UiSystem).
    void Apply();
    /// The value of a track at `time` seconds into its state.
    static Vector2 Evaluate(const UiTween& track, float time);
};

}  // namespace engine

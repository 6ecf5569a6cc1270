/*
 * Turns the state and state time of the Animator on the same object into values in its Transform
 * and UiRect. Apply picks the tracks whose state matches, and Evaluate maps the time to a point
 * between from and to. No progress is stored between calls. Tracks run in list order, so of two on
 * the same property in one state the later wins.
 */
#include "platform/ui/UiTweenPlayer.h"

#include <cmath>

#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiRect.h"

namespace engine {

Vector2 UiTweenPlayer::Evaluate(const UiTween& track, float time) {
    float t = time - track.delay;
    // A step at the end of the delay, whatever the loop mode; returning here also avoids dividing
    // by zero below.
    if (track.duration <= 0.0f) {
        return t >= 0.0f ? track.to : track.from;
    }
    t = std::max(t, 0.0f) / track.duration;
    switch (track.loop) {
        case UiTweenLoop::Once:
            t = std::min(t, 1.0f);
            break;
        case UiTweenLoop::Repeat:
            t = t - std::floor(t);
            break;
        case UiTweenLoop::PingPong: {
            // Wraps time into a cycle of two durations: t = 2.5 gives phase 0.5 going out, t =
            // 1.25 gives 0.75 coming back.
            const float phase = t - 2.0f * std::floor(t * 0.5f);
            t = phase <= 1.0f ? phase : 2.0f - phase;
            break;
        }
    }
    return track.from + (track.to - track.from) * Eased(track.ease, t);
}

void UiTweenPlayer::Apply() {
    auto* animator = GetGameObject().GetComponent<Animator>();
    if (animator == nullptr || tracks.empty()) {
        return;
    }
    const std::string& state = animator->CurrentState();
    const float time = animator->StateTime();
    Transform& transform = GetTransform();
    auto* rect = GetGameObject().GetComponent<UiRect>();
    for (const UiTween& track : tracks) {
        if (track.state != state) {
            continue;
        }
        const Vector2 value = Evaluate(track, time);
        switch (track.property) {
            case UiTweenProperty::Scale: {
                const Vector3 scale = transform.LocalScale();
                transform.SetLocalScale({value.x, value.y, scale.z});
                break;
            }
            case UiTweenProperty::Position:
                if (rect != nullptr) {
                    rect->offset = value;
                }
                break;
            case UiTweenProperty::Rotation: {
                const Vector3 euler = transform.LocalEulerAngles();
                transform.SetLocalEulerAngles({euler.x, euler.y, value.x});
                break;
            }
            case UiTweenProperty::Alpha:
                if (rect != nullptr) {
                    rect->alpha = value.x;
                }
                break;
        }
    }
}

}  // namespace engine

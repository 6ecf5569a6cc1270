/*
 * Gives UI objects their looping and one-shot animations. Each public function first describes the
 * animator's states and triggers, then adds tracks to the tween player that poses the object. A
 * track is tied to its state only by the name string, so the two spellings must agree.
 */
#include "game/frontend/SceneLayout.h"
#include "game/frontend/ScreenBuilders.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiTweenPlayer.h"

using engine::Animator;
using engine::Ease;
using engine::GameObject;
using engine::UiTween;
using engine::UiTweenLoop;
using engine::UiTweenPlayer;
using engine::UiTweenProperty;
namespace motion = screen::motion;

namespace {

// Puts the Animator on the object before the UiTweenPlayer and returns the player, so that the
// caller can add tracks. The transitions map goes from trigger name to target state.
UiTweenPlayer* AddStates(GameObject& object, std::vector<Animator::State> states,
                         std::map<std::string, std::string> transitions, const std::string& initial) {
    auto* animator = object.AddComponent<Animator>();
    // The screens fire "activate" and "deactivate" every frame: a state goes on, it does not restart.
    animator->canTransitionToSelf = false;
    animator->states = std::move(states);
    animator->transitions = std::move(transitions);
    animator->defaultState = initial;
    return object.AddComponent<UiTweenPlayer>();
}

// Both ends are two-component vectors whatever the property: scale uses x and y, while the
// rotation and alpha tracks here vary x and leave y at 0.
UiTween Track(const std::string& state, UiTweenProperty property, engine::Vector2 from, engine::Vector2 to,
              float duration, Ease ease, UiTweenLoop loop = UiTweenLoop::Once) {
    UiTween tween;
    tween.state = state;
    tween.property = property;
    tween.from = from;
    tween.to = to;
    tween.duration = duration;
    tween.ease = ease;
    tween.loop = loop;
    return tween;
}

}  // namespace

// The transitions map is empty, so no trigger leads to NewScore; it has to be started by its state
// name. It begins at the enlarged scale and shrinks to normal within the state's own length, then
// gives way to Idle.
void AddNewScorePop(GameObject& object) {
    UiTweenPlayer* player =
        AddStates(object, {{"Idle", 0.0f, ""}, {"NewScore", motion::kNewScoreTime, "Idle"}}, {}, "Idle");
    const float big = motion::kNewScoreScale;
    player->AddTrack(Track("NewScore", UiTweenProperty::Scale, {big, big}, {1.0f, 1.0f},
                           motion::kNewScoreTime, Ease::OutQuad));
}

void AddOfferPulse(GameObject& object) {
    UiTweenPlayer* player =
        AddStates(object, {{"Idle", 0.0f, ""}, {"Active", 0.0f, ""}, {"Inactive", 0.0f, ""}},
                  {{"activate", "Active"}, {"deactivate", "Inactive"}}, "Idle");
    const float big = motion::kActivateScale;
    player->AddTrack(Track("Active", UiTweenProperty::Scale, {1.0f, 1.0f}, {big, big},
                           motion::kActivatePeriod, Ease::InOutQuad, UiTweenLoop::PingPong));
    // The pulse can be cut off at any scale between 1 and its peak, so Inactive holds a constant
    // scale of 1 to bring the object back to its normal size.
    player->AddTrack(
        Track("Inactive", UiTweenProperty::Scale, {1.0f, 1.0f}, {1.0f, 1.0f}, 0.1f, Ease::Linear));
}

// The trigger and the state it starts are both called Reward. OutBack overshoots full size before
// settling, which makes the bounce.
void AddRewardBounce(GameObject& object) {
    UiTweenPlayer* player = AddStates(object, {{"Shown", 0.0f, ""}, {"Reward", motion::kRewardTime, "Shown"}},
                                      {{"Reward", "Reward"}}, "Shown");
    player->AddTrack(Track("Reward", UiTweenProperty::Scale, {0.3f, 0.3f}, {1.0f, 1.0f}, motion::kRewardTime,
                           Ease::OutBack));
}

// The speed becomes the time of one turn: 90 degrees per second gives 360 / 90 = 4 seconds. The
// speed must be above zero for that division to give a usable duration. Since 360 and 0 degrees
// are the same pose, the repeat shows no jump.
void AddSpin(GameObject& object, float degreesPerSecond) {
    UiTweenPlayer* player = AddStates(object, {{"Spin", 0.0f, ""}}, {}, "Spin");
    player->AddTrack(Track("Spin", UiTweenProperty::Rotation, {0.0f, 0.0f}, {360.0f, 0.0f},
                           360.0f / degreesPerSecond, Ease::Linear, UiTweenLoop::Repeat));
}

// Swings through 8 degrees, from -4 to 4 and back, easing at both ends so that the turn is soft.
void AddWobble(GameObject& object) {
    UiTweenPlayer* player = AddStates(object, {{"Wobble", 0.0f, ""}}, {}, "Wobble");
    player->AddTrack(Track("Wobble", UiTweenProperty::Rotation, {-4.0f, 0.0f}, {4.0f, 0.0f},
                           motion::kNewBestWobble, Ease::InOutQuad, UiTweenLoop::PingPong));
}

// Fades down to 0.35 rather than 0, so the object stays visible at its faintest.
void AddBlink(GameObject& object) {
    UiTweenPlayer* player = AddStates(object, {{"Blink", 0.0f, ""}}, {}, "Blink");
    player->AddTrack(Track("Blink", UiTweenProperty::Alpha, {1.0f, 0.0f}, {0.35f, 0.0f}, motion::kBlinkPeriod,
                           Ease::InOutQuad, UiTweenLoop::PingPong));
}

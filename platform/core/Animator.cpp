/*
 * Steps named animation states: enabling an animator lists it and starts its default state,
 * triggers queue up by name, and each animation step turns the queued triggers into state changes
 * before it moves time on. The list from Active() feeds the system, which copies it and advances
 * each entry that is active and enabled. State changes all go through Enter, which ignores names
 * missing from the states.
 */
#include "platform/core/Animator.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"

namespace engine {

std::vector<Animator*>& Animator::Active() {
    static std::vector<Animator*> animators = [] {
        // Registered on first use only, so the list is hooked up once however often Active() is
        // called.
        StaticState::Register([] { Active().clear(); });
        return std::vector<Animator*>();
    }();
    return animators;
}

void Animator::OnEnable() {
    Active().push_back(this);
    // An animator enabled again keeps its current state and time; the default starts only when no
    // state was ever entered.
    if (current_.empty() && !defaultState.empty()) {
        Play(defaultState);
    }
}

void Animator::OnDisable() {
    auto& active = Active();
    active.erase(std::remove(active.begin(), active.end(), this), active.end());
}

void Animator::SetTrigger(const std::string& trigger) {
    ++triggerCounts_[trigger];
    // A trigger set twice before a step is counted twice but armed once, so it fires one
    // transition.
    if (std::find(armed_.begin(), armed_.end(), trigger) == armed_.end()) {
        armed_.push_back(trigger);
    }
}

void Animator::Play(const std::string& state) {
    if (state != current_) {
        Enter(state);
    }
}

void Animator::Enter(const std::string& state) {
    if (Find(state) != nullptr) {
        current_ = state;
        stateTime_ = 0.0f;
    }
}

const Animator::State* Animator::Find(const std::string& name) const {
    for (const State& state : states) {
        if (state.name == name) {
            return &state;
        }
    }
    return nullptr;
}

float Animator::NormalizedTime() const {
    const State* state = Find(current_);
    if (state == nullptr || state->duration <= 0.0f) {
        return 0.0f;
    }
    return std::min(stateTime_ / state->duration, 1.0f);
}

int Animator::TriggerCount(const std::string& trigger) const {
    auto it = triggerCounts_.find(trigger);
    return it != triggerCounts_.end() ? it->second : 0;
}

void Animator::Advance(float dt) {
    // Triggers run in the order they were armed, and when several match in one step the last one
    // decides the state. One without a usable transition stays armed for later steps.
    for (auto it = armed_.begin(); it != armed_.end();) {
        auto transition = transitions.find(*it);
        if (transition != transitions.end() && Find(transition->second) != nullptr) {
            if (canTransitionToSelf || transition->second != current_) {
                Enter(transition->second);
            }
            // Consumed even when the self-transition is refused, or it would restart the state
            // later.
            it = armed_.erase(it);
        } else {
            ++it;
        }
    }
    stateTime_ += dt;
    const State* state = Find(current_);
    if (state != nullptr && state->duration > 0.0f && stateTime_ >= state->duration && !state->next.empty()) {
        // Entering resets the time, so the overshoot is dropped: a 0.50 s state at 0.48 s given a
        // 0.05 s step reaches 0.53 s, and the next state begins at 0, not 0.03.
        Enter(state->next);
    }
}

void AnimatorSystem::Animate(Runtime& runtime, float dt) {
    // A step may enable or disable animators; step the ones active when it began.
    stepping_.assign(Animator::Active().begin(), Animator::Active().end());
    const float realDt = runtime.UnscaledDeltaTime();
    for (Animator* animator : stepping_) {
        if (animator->IsActiveAndEnabled()) {
            animator->Advance(animator->unscaledTime ? realDt : dt);
        }
    }
}

}  // namespace engine

#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/RuntimeSystem.h"

namespace engine {

/// A small state machine of named animation states. A state lasts `duration`
/// seconds and then moves to its `next` state (or holds when `next` is empty);
/// a trigger moves to the state its transition names, from any state.
/// Renderers read the current state and its normalised time to pose the model.
class Animator : public ComponentOf<Animator> {
public:
    struct State {
        std::string name;
        float duration = 0.0f;
        std::string next;
    };

    std::vector<State> states;
    /// Trigger name → state it starts.
    std::map<std::string, std::string> transitions;
    /// State entered when the animator is enabled.
    std::string defaultState;
    /// A trigger naming the state already playing restarts it (a jump re-jumps); false lets it go
    /// on, for triggers fired every frame to hold a state.
    bool canTransitionToSelf = true;
    /// Advances on real time, also while the game is paused or out of focus (menus and dialogs over a
    /// held run); game time otherwise.
    bool unscaledTime = false;

    void OnEnable() override;
    void OnDisable() override;

    /// Arms a trigger; it is consumed by the next animation step that has a transition for it.
    void SetTrigger(const std::string& trigger);
    /// Starts a state by name from its beginning, or, if it is already playing, lets it go on from
    /// where it is; unknown names are ignored.
    void Play(const std::string& state);

    const std::string& CurrentState() const { return current_; }
    /// Seconds spent in the current state.
    float StateTime() const { return stateTime_; }
    /// 0..1 through the current state (0 for a state without duration).
    float NormalizedTime() const;
    /// How often a trigger was armed (for tools and tests).
    int TriggerCount(const std::string& trigger) const;

    /// Advances by `dt` seconds of game time; called by the AnimatorSystem.
    void Advance(float dt);

    static std::vector<Animator*>& Active();

private:
    const State* Find(const std::string& name) const;
    void Enter(const std::string& state);

    std::string current_;
    float stateTime_ = 0.0f;
    std::vector<std::string> armed_;
    std::map<std::string, int> triggerCounts_;
};

/// Steps every enabled animator in the runtime's animation phase.
class AnimatorSystem : public RuntimeSystem {
public:
    void Animate(Runtime& runtime, float dt) override;

private:
    // Reused every frame: stepping allocates nothing once the scene is built.
    std::vector<Animator*> stepping_;
};

}  // namespace engine

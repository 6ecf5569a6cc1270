/*
 * Turns three static game events into counters that a test can compare. Nothing is counted until
 * Listen() has been called.
 */
#pragma once

#include "game/course/SliderScript.h"
#include "game/player/PlayerController.h"

/// Counts how sliders end: landings, misses and the player's deaths.
struct SliderOutcomes {
    int landings = 0;
    int misses = 0;
    int deaths = 0;

    // The handlers are bound to this object, so it should outlive the events it listens to.
    void Listen() {
        SliderScript::PlayerStandOnTopOfSlider.Add(this, &SliderOutcomes::OnLanding);
        SliderScript::PlayerMissSlider.Add(this, &SliderOutcomes::OnMiss);
        PlayerController::PlayerDied.Add(this, &SliderOutcomes::OnDeath);
    }
    int Total() const { return landings + misses + deaths; }
    void OnLanding() { ++landings; }
    void OnMiss() { ++misses; }
    void OnDeath() { ++deaths; }
};

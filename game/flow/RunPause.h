#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/SingleInstance.h"

/// The pause of a phone game: a run in play is held when the app leaves the player (hidden, minimised,
/// out of focus) and goes on only when asked, after a short countdown. A held run takes no game time
/// (`Runtime::SetPaused`), so it draws nothing from the run's random stream and runs no tick, and its
/// replay is that of a run never paused. Sound is held while the app is away or the run paused, and
/// progress is saved as the app leaves.
class RunPause : public engine::ComponentOf<RunPause> {
public:
    enum class Phase { Running, Paused, CountingDown };

    /// Seconds of real time from the resume to the run going on.
    float countdownSeconds = 1.5f;

    static RunPause* Instance() { return instance.Get(); }
    /// Raised with the new phase whenever it changes.
    static inline engine::Event<Phase> PhaseChanged;

    Phase GetPhase() const { return phase_; }
    /// Seconds of real time left in the countdown (0 unless counting down).
    float CountdownLeft() const { return phase_ == Phase::CountingDown ? countdownLeft_ : 0.0f; }
    /// Holds a run in play; nothing outside a run, or when already held.
    void Pause();
    /// Starts the countdown after which the run goes on; only while paused and the app in front.
    void Resume();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnFocusChanged(bool focused);
    void SetPhase(Phase phase);
    void HoldSound();

    static inline engine::InstanceSlot<RunPause> instance;

    Phase phase_ = Phase::Running;
    float countdownLeft_ = 0.0f;
};

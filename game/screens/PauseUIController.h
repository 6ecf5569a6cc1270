#pragma once

#include "game/flow/RunPause.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Color.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"

/// The pause overlay over a held run: "PAUSED" with the resume badge until the player taps anywhere on
/// it, then the countdown's numbers, each popping in; hidden while the run goes. The overlay is one
/// full-screen button, so no tap meant for it reaches the run.
class PauseUIController : public engine::ComponentOf<PauseUIController> {
public:
    /// The overlay (shown while held), its button taking the whole screen.
    engine::Ref<engine::GameObject> overlay;
    /// Shown while paused: the title, the badge and the hint.
    engine::Ref<engine::GameObject> pausedGroup;
    /// The countdown's number, shown while counting down.
    engine::Ref<engine::UiLabel> countdown;
    /// How much larger a number starts than it settles (it shrinks back within its step).
    float popScale = 1.6f;
    /// The overlay's dim while paused and, lighter so the course shows, while counting down.
    engine::Ref<engine::UiImage> dim;
    engine::Color pausedDim{0.0f, 0.0f, 0.0f, 0.8f};
    engine::Color countdownDim{0.0f, 0.0f, 0.0f, 0.35f};

    /// What the overlay's button calls.
    void OnTap();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void OnPhaseChanged(RunPause::Phase phase);
    void Show(RunPause::Phase phase);

    int shownNumber_ = 0;
};

/*
 * Turns the run's pause phase into what is visible: a phase event, or the phase read in Start,
 * goes to Show, which switches the overlay's parts, and a tap goes back to RunPause as a request
 * to resume. During the countdown Update derives both the number and its size from the time left,
 * so no second timer can drift from the run's.
 */
#include "game/screens/PauseUIController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Math.h"

void PauseUIController::OnEnable() {
    RunPause::PhaseChanged.Add(this, &PauseUIController::OnPhaseChanged);
}

void PauseUIController::OnDisable() {
    RunPause::PhaseChanged.Remove(this, &PauseUIController::OnPhaseChanged);
}

// Events raised before this component subscribed are lost to it, so the current phase is read once
// here.
void PauseUIController::Start() {
    const RunPause* pause = RunPause::Instance();
    Show(pause != nullptr ? pause->GetPhase() : RunPause::Phase::Running);
}

void PauseUIController::OnTap() {
    if (RunPause* pause = RunPause::Instance()) {
        pause->Resume();
    }
}

void PauseUIController::OnPhaseChanged(RunPause::Phase phase) {
    Show(phase);
}

void PauseUIController::Show(RunPause::Phase phase) {
    if (overlay) {
        overlay->SetActive(phase != RunPause::Phase::Running);
    }
    if (pausedGroup) {
        pausedGroup->SetActive(phase == RunPause::Phase::Paused);
    }
    if (countdown) {
        countdown->GetGameObject().SetActive(phase == RunPause::Phase::CountingDown);
    }
    if (dim) {
        dim->color = phase == RunPause::Phase::CountingDown ? countdownDim : pausedDim;
    }
    // The countdown shows 1 to 3, so 0 forces the next one to write its first number.
    shownNumber_ = 0;
}

void PauseUIController::Update() {
    const RunPause* pause = RunPause::Instance();
    if (pause == nullptr || pause->GetPhase() != RunPause::Phase::CountingDown || !countdown ||
        pause->countdownSeconds <= 0.0f) {
        return;
    }
    // Three numbers over the countdown, each popping in and settling within its third.
    constexpr int kNumbers = 3;
    const float step = pause->countdownSeconds / kNumbers;
    const float left = pause->CountdownLeft();
    // With a 3 s countdown, 2.4 s left gives ceil(2.4) = 3; the clamp holds 1 when nothing is
    // left.
    const int number = std::clamp(static_cast<int>(std::ceil(left / step)), 1, kNumbers);
    if (number != shownNumber_) {
        shownNumber_ = number;
        countdown->SetText(std::to_string(number));
    }
    const float through =
        std::clamp(1.0f - (left - static_cast<float>(number - 1) * step) / step, 0.0f, 1.0f);
    const float settle = 1.0f - (1.0f - through) * (1.0f - through) * (1.0f - through);
    // The factor 1.6 ends the shrink early: at through = 0.3, settle is 0.657 and 1.05 is capped
    // to 1, so the scale is already 1.
    const float scale = popScale + (1.0f - popScale) * std::min(1.0f, settle * 1.6f);
    countdown->GetGameObject().GetTransform().SetLocalScale(engine::Vector3(scale, scale, 1.0f));
}

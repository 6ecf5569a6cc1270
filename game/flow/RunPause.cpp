#include "game/flow/RunPause.h"

#include "game/flow/GameManager.h"
#include "game/progress/SoundManager.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/store/Settings.h"

using Quillo::SoundManager;

void RunPause::Awake() {
    engine::RegisterSceneBound(instance, this);
}

void RunPause::OnDestroy() {
    if (instance.Get() == this) {
        instance.Clear();
    }
    // A scene load or the end of the game never leaves the next one held.
    if (engine::Runtime::HasCurrent()) {
        engine::Runtime::Current().SetPaused(false);
        SoundManager::SetSuspended(!engine::Runtime::Current().IsFocused());
    }
}

void RunPause::OnEnable() {
    engine::Application::FocusChanged.Add(this, &RunPause::OnFocusChanged);
}

void RunPause::OnDisable() {
    engine::Application::FocusChanged.Remove(this, &RunPause::OnFocusChanged);
}

void RunPause::OnFocusChanged(bool focused) {
    if (!focused) {
        Pause();
        // A phone may end an app in the background without a word: every write is made durable now.
        engine::Settings::Save();
    }
    HoldSound();
}

void RunPause::Pause() {
    const GameManager* game = GameManager::Instance();
    if (game == nullptr || game->GetGameState() != GameState::Playing || phase_ == Phase::Paused) {
        return;
    }
    engine::Runtime::Current().SetPaused(true);
    SetPhase(Phase::Paused);
}

void RunPause::Resume() {
    if (phase_ != Phase::Paused || !engine::Application::IsFocused()) {
        return;
    }
    countdownLeft_ = countdownSeconds;
    SetPhase(Phase::CountingDown);
}

void RunPause::Update() {
    if (phase_ != Phase::CountingDown) {
        return;
    }
    countdownLeft_ -= engine::Time::UnscaledDeltaTime();
    if (countdownLeft_ <= 0.0f) {
        countdownLeft_ = 0.0f;
        engine::Runtime::Current().SetPaused(false);
        SetPhase(Phase::Running);
    }
}

void RunPause::SetPhase(Phase phase) {
    if (phase_ == phase) {
        return;
    }
    phase_ = phase;
    HoldSound();
    PhaseChanged.Raise(phase);
}

// Sound goes on only with the app in front and the run (if any) going.
void RunPause::HoldSound() {
    SoundManager::SetSuspended(phase_ == Phase::Paused || !engine::Application::IsFocused());
}

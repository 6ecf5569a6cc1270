/*
 * Turns landings, bonus landings and death into vibration patterns. Handlers subscribed while the
 * component is enabled each pass their pattern to Play, which drops it when the stored setting is
 * off.
 */
#include "game/services/HapticFeedback.h"

#include "game/flow/GameManager.h"
#include "platform/services/Haptics.h"
#include "platform/store/Settings.h"

namespace Quillo {

bool HapticFeedback::IsOn() {
    // A missing entry reads as on, and so does a stored value other than 0, such as 2.
    return engine::Settings::GetInt(VIBRATION_PREF_KEY, VIBRATION_ON) != VIBRATION_OFF;
}

void HapticFeedback::Toggle() {
    engine::Settings::SetInt(VIBRATION_PREF_KEY, IsOn() ? VIBRATION_OFF : VIBRATION_ON);
    // IsOn now reads the value just stored, so the empty pattern goes out only on switching off,
    // directly because Play would drop it.
    if (!IsOn()) {
        engine::Haptics::Current().Vibrate({});
    }
}

void HapticFeedback::OnEnable() {
    GameManager::PlayerStandOnSlider.Add(this, &HapticFeedback::OnLanding);
    GameManager::PlayerStandOnMidPoint.Add(this, &HapticFeedback::OnBonusLanding);
    GameManager::GameStateChanged.Add(this, &HapticFeedback::OnGameStateChanged);
}

void HapticFeedback::OnDisable() {
    GameManager::PlayerStandOnSlider.Remove(this, &HapticFeedback::OnLanding);
    GameManager::PlayerStandOnMidPoint.Remove(this, &HapticFeedback::OnBonusLanding);
    GameManager::GameStateChanged.Remove(this, &HapticFeedback::OnGameStateChanged);
}

void HapticFeedback::OnLanding() {
    Play(landing);
}

void HapticFeedback::OnBonusLanding() {
    Play(bonusLanding);
}

void HapticFeedback::OnGameStateChanged(GameState newState, GameState oldState) {
    // Reaching GameOver from a state other than Playing stays silent.
    if (newState == GameState::GameOver && oldState == GameState::Playing) {
        Play(death);
    }
}

void HapticFeedback::Play(const std::vector<int>& pattern) {
    if (IsOn()) {
        engine::Haptics::Current().Vibrate(pattern);
    }
}

}  // namespace Quillo

#pragma once

#include <vector>

#include "game/flow/GameState.h"
#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

namespace Quillo {

/// The phone's vibration for the run: a short one on a landing, a double one on a bonus landing, a
/// longer one at death; never while the player has turned it off (the "Vibration" switch, on by
/// default, kept with the settings).
class HapticFeedback : public engine::ComponentOf<HapticFeedback> {
public:
    static constexpr const char* VIBRATION_PREF_KEY = "VibrationPreference";
    static constexpr int VIBRATION_ON = 1;
    static constexpr int VIBRATION_OFF = 0;

    /// Milliseconds on, off, on, ...
    std::vector<int> landing{18};
    std::vector<int> bonusLanding{18, 70, 28};
    std::vector<int> death{220};

    static HapticFeedback* Instance() { return instance.Get(); }
    static bool IsOn();
    static void Toggle();

    void Awake() override { engine::RegisterPersistent(instance, this); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLanding();
    void OnBonusLanding();
    void OnGameStateChanged(GameState newState, GameState oldState);
    void Play(const std::vector<int>& pattern);

    static inline engine::InstanceSlot<HapticFeedback> instance;
};

}  // namespace Quillo

#pragma once

#include <string>
#include <vector>

#include "game/flow/GameState.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/UiLabel.h"

/// The show of a bonus landing on the screen: the points it scored ("+3") and a word of praise pop
/// up, hold, rise and fade. The word grows with the streak of bonus landings in a row. Cosmetic: it
/// runs on the frame's time and never draws from the run's random stream.
class BonusPraise : public engine::ComponentOf<BonusPraise> {
public:
    /// The pop's root (shown while it plays), the points and the word under it.
    engine::Ref<engine::GameObject> pop;
    engine::Ref<engine::UiLabel> points;
    engine::Ref<engine::UiLabel> word;
    /// Words for the first, second, ... bonus landing in a row; the last one goes on from there.
    std::vector<std::string> words{"NICE!", "GREAT!", "AWESOME!", "PERFECT!"};
    /// Seconds of the whole show; the pop takes the first 0.25 s, the fade the last third.
    float duration = 0.95f;
    /// How far it rises over the show, canvas units.
    float rise = 60.0f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Bonus landings in a row, counting the latest.
    int Streak() const { return streak_; }
    /// Seconds since the show began; negative when none plays.
    float Age() const { return age_; }

private:
    void OnBonus();
    void OnPlainLanding() { streak_ = 0; }
    void OnGameStateChanged(GameState state, GameState old);
    void Hide();

    int streak_ = 0;
    float age_ = -1.0f;
    engine::Vector2 home_{0.0f};
    bool homeKnown_ = false;
};

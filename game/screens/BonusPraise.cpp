/*
 * Game events drive one clock, age_: a bonus landing sets it to 0 and shows the pop, Update poses
 * the pop from it and then advances it, and reaching the duration or leaving play sets it to -1,
 * which means idle. The streak is kept apart from that clock, so a plain landing resets the count
 * without cutting short a pop still on screen.
 */
#include "game/screens/BonusPraise.h"

#include <algorithm>

#include "game/flow/GameManager.h"
#include "platform/core/Time.h"
#include "platform/ui/UiRect.h"

namespace {

// Runs from 0 at t = 0 to 1 at t = 1, passing its target on the way: it peaks at about 1.1 near t
// = 0.58.
float EaseOutBack(float t) {
    const float c = 1.70158f;
    const float u = t - 1.0f;
    return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
}

}  // namespace

void BonusPraise::OnEnable() {
    GameManager::PlayerStandOnMidPoint.Add(this, &BonusPraise::OnBonus);
    GameManager::PlayerStandOnSlider.Add(this, &BonusPraise::OnPlainLanding);
    GameManager::GameStateChanged.Add(this, &BonusPraise::OnGameStateChanged);
}

void BonusPraise::OnDisable() {
    GameManager::PlayerStandOnMidPoint.Remove(this, &BonusPraise::OnBonus);
    GameManager::PlayerStandOnSlider.Remove(this, &BonusPraise::OnPlainLanding);
    GameManager::GameStateChanged.Remove(this, &BonusPraise::OnGameStateChanged);
    Hide();
}

void BonusPraise::OnBonus() {
    ++streak_;
    const GameManager* game = GameManager::Instance();
    if (points) {
        points->SetText("+" + std::to_string(game != nullptr ? game->bonusScore : 0));
    }
    if (word && !words.empty()) {
        // The index stops at the last word: with four words, a streak of 6 gives min(5, 3) = 3.
        word->SetText(words[std::min<std::size_t>(static_cast<std::size_t>(streak_ - 1), words.size() - 1)]);
    }
    if (pop) {
        auto* rect = pop->GetComponent<engine::UiRect>();
        // Read once only: a later bonus can land while the pop is partly risen, and taking that as
        // home would make it creep upwards.
        if (rect != nullptr && !homeKnown_) {
            home_ = rect->Position();
            homeKnown_ = true;
        }
        pop->SetActive(true);
    }
    age_ = 0.0f;
    // Poses the pop at once, so it does not appear with the scale, place and alpha the last show
    // left.
    Update();
}

void BonusPraise::OnGameStateChanged(GameState state, GameState) {
    if (state != GameState::Playing) {
        Hide();
    }
    streak_ = 0;
}

void BonusPraise::Hide() {
    age_ = -1.0f;
    if (pop) {
        pop->SetActive(false);
    }
}

void BonusPraise::Update() {
    if (age_ < 0.0f || !pop) {
        return;
    }
    if (age_ >= duration) {
        Hide();
        return;
    }
    const float t = age_ / duration;
    // Pops past its size and settles, holds, then rises away while it fades.
    const float popIn = std::clamp(age_ / 0.25f, 0.0f, 1.0f);
    const float scale = 0.3f + 0.7f * EaseOutBack(popIn);
    const float fade = std::clamp((t - 2.0f / 3.0f) * 3.0f, 0.0f, 1.0f);
    pop->GetTransform().SetLocalScale({scale, scale, 1.0f});
    if (auto* rect = pop->GetComponent<engine::UiRect>()) {
        rect->alpha = 1.0f - fade;
        rect->SetPosition({home_.x, home_.y - rise * t});
    }
    age_ += engine::Time::DeltaTime();
}

/*
 * Plays a reward as one routine guarded by isRewarding: while it is set, Reward and Close do
 * nothing. The coins wait in pendingCoins_ from the routine's start and reach the wallet after the
 * count-up, or in OnDestroy if the object goes first. Both ways lead through AddPendingCoins, so a
 * grant is not paid twice.
 */
#include "game/screens/RewardUIController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/progress/CoinManager.h"
#include "game/progress/SoundManager.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTree.h"
#include "platform/core/Time.h"
#include "platform/ui/UiLabel.h"

namespace Quillo {
namespace {

double Now() {
    return engine::Time::GameTime();
}

// The sound is named by a pointer to member, so it is read only once a SoundManager is known to
// exist.
void Play(Sound SoundManager::*sound) {
    if (SoundManager* sounds = SoundManager::Instance()) {
        sounds->PlaySound(sounds->*sound, true, 1.0f);
    }
}

}  // namespace

void RewardUIController::Reward(int rewardValue) {
    if (isRewarding) {
        return;
    }
    StartRoutine(RewardAnimation(rewardValue));
}

void RewardUIController::Close() {
    if (isRewarding) {
        return;
    }
    GetGameObject().SetActive(false);
}

// Non-zero here means the show was cut off before its own payment.
void RewardUIController::OnDestroy() {
    if (pendingCoins_ != 0) {
        AddPendingCoins();
    }
}

void RewardUIController::AddPendingCoins() {
    const int coins = pendingCoins_;
    // Cleared before the wallet is called, so a second call finds nothing left to add.
    pendingCoins_ = 0;
    if (CoinManager* wallet = CoinManager::Instance()) {
        wallet->AddCoins(coins);
    }
}

engine::Routine RewardUIController::RewardAnimation(int rewardValue) {
    isRewarding = true;
    // The daily timer is already reset: from here these coins are owed, whatever cuts the show short.
    pendingCoins_ = rewardValue;
    // Puts away what the end of an earlier show left visible.
    SetShown(congratsText, false);
    SetShown(reward, false);
    SetShown(sunburst, false);
    SetShown(animatedGiftBox, true);
    SetShown(modalBlocker, true);

    double start = Now();
    // A wobble of fixed, unrelated periods: it looks random but draws nothing from the run's random
    // stream, which a show between runs must leave as the next run expects it.
    for (float shake = 0.0f; Now() - start < 2.0; shake += 1.0f) {
        if (animatedGiftBox) {
            engine::Transform& box = animatedGiftBox->GetTransform();
            box.SetEulerAngles(engine::Vector3(0.0f, 0.0f, 10.0f * std::sin(shake * 2.3f)));
            // Each axis swings between 0.9 and 1.3; the different rates and phases keep the three
            // out of step.
            const float x = 1.1f + 0.2f * std::sin(shake * 1.7f);
            const float y = 1.1f + 0.2f * std::sin(shake * 2.9f + 1.0f);
            const float z = 1.1f + 0.2f * std::sin(shake * 3.7f + 2.0f);
            box.SetLocalScale(engine::Vector3(x, y, z));
        }
        co_await engine::WaitForSeconds{0.07f};
    }

    start = Now();
    // The burst grows from whatever size the wobble ended on, so there is no jump: from 1.2 to
    // 2.2, halfway is 1.7.
    const engine::Vector3 startScale =
        animatedGiftBox ? animatedGiftBox->GetTransform().LocalScale() : engine::Vector3(1.0f);
    while (Now() - start < burstSeconds) {
        const auto f = static_cast<float>(std::clamp((Now() - start) / burstSeconds, 0.0, 1.0));
        if (animatedGiftBox) {
            animatedGiftBox->GetTransform().SetLocalScale(startScale +
                                                          (engine::Vector3(burstScale) - startScale) * f);
        }
        co_await engine::WaitForNextFrame{};
    }

    SetShown(animatedGiftBox, false);
    SetShown(reward, true);

    // Each coin waits 0.03 s, so 50 coins take about 1.5 s or more, depending on the frame rate. A
    // value of 0 or less skips the loop.
    for (int i = 1; i <= rewardValue; ++i) {
        if (rewardText) {
            rewardText->SetText(std::to_string(i));
        }
        Play(&SoundManager::tick);
        co_await engine::WaitForSeconds{0.03f};
    }

    // Paid before the closing waits, so cutting the congratulation short costs no coins.
    AddPendingCoins();

    co_await engine::WaitForSeconds{0.2f};

    Play(&SoundManager::rewarded);
    SetShown(congratsText, true);
    SetShown(sunburst, true);
    if (reward) {
        if (auto* animator = reward->GetComponent<engine::Animator>()) {
            animator->SetTrigger("Reward");
        }
    }

    co_await engine::WaitForSeconds{3.0f};

    // The popup itself stays visible; from here on Close can hide it.
    isRewarding = false;
    SetShown(modalBlocker, false);
}

}  // namespace Quillo

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace engine {
class GameObject;
class UiLabel;
}  // namespace engine

namespace Quillo {

/// The reward popup: a gift box shakes and bursts, the amount counts up, the coins go to the wallet
/// and a congratulation shows. It is modal while it animates, and refuses a new grant or a close then.
/// Destroyed before the count-up added the coins (the game quits), it adds them as it goes.
class RewardUIController : public engine::ComponentOf<RewardUIController> {
public:
    /// The gift box that shakes and bursts (its transform is animated).
    engine::Ref<engine::GameObject> animatedGiftBox;
    /// Congratulation text, shown at the end.
    engine::Ref<engine::GameObject> congratsText;
    /// Rays behind the reward, shown at the end.
    engine::Ref<engine::GameObject> sunburst;
    /// The reward display; its animator has the trigger "Reward".
    engine::Ref<engine::GameObject> reward;
    /// The counted-up amount, inside `reward`.
    engine::Ref<engine::UiLabel> rewardText;
    /// A full-screen blocker under the popup, shown while the animation runs so that nothing behind it
    /// (the restart button above all) can be pressed before the coins are in.
    engine::Ref<engine::GameObject> modalBlocker;

    /// True from the first step of the animation to its last.
    bool isRewarding = false;
    /// The gift's burst: it grows to this many times its size within `burstSeconds` (of game time)
    /// while it fades out, so it never covers the screen.
    float burstScale = 2.2f;
    float burstSeconds = 0.15f;

    /// Starts the animation that grants `rewardValue` coins, unless one is running.
    void Reward(int rewardValue);
    /// Hides the popup, unless the animation is running.
    void Close();

    void OnDestroy() override;

private:
    engine::Routine RewardAnimation(int rewardValue);
    void AddPendingCoins();

    // The grant in progress, until it is in the wallet.
    int pendingCoins_ = 0;
};

}  // namespace Quillo

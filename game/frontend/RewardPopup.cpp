/*
 * Builds the reward popup over the main canvas: a dimmed, blocking background, a spinning
 * sunburst, the gift box, the amount with its coin, and the congratulation with the collect
 * button. The parts that change are stored in the popup's controller, and the root in the manager.
 * Collecting goes through `call` to the manager's `HideRewardUI`. The root is switched off last,
 * so nothing shows until the manager's field is used.
 */
#include "game/frontend/SceneLayout.h"
#include "game/frontend/ScreenBuilders.h"
#include "game/frontend/ScreenWidgets.h"
#include "game/screens/OfferLook.h"
#include "game/screens/RewardUIController.h"
#include "game/screens/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiBlocker.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

using engine::GameObject;
namespace palette = screen::palette;
namespace fonts = screen::fonts;
namespace layout = screen::reward;

void ComposeRewardPopup(GameObject& canvas, UIManager& manager, const ManagerCall& call) {
    // Modal from the first frame it shows until it is closed: nothing under it (the restart button
    // included) takes a press, also after the animation, while the popup still covers the screen.
    GameObject* root = UiFill(canvas, "RewardUI");
    manager.rewardUI = root;
    AddPanel(*root, palette::kDim, 0.0f, false);
    root->AddComponent<engine::UiBlocker>();
    auto& popup = *root->AddComponent<Quillo::RewardUIController>();
    // A second blocker that the controller can switch by itself, apart from the one on the root.
    // It is made before the column, so it lies beneath the popup's own widgets.
    GameObject* modalBlocker = UiFill(*root, "ModalBlocker");
    modalBlocker->AddComponent<engine::UiBlocker>();
    popup.modalBlocker = modalBlocker;

    GameObject* column = UiColumn(*root);

    GameObject* sunburst =
        UiNode(*column, "Sunburst", {layout::kCenter, {layout::kRaysLength, layout::kRaysLength}});
    popup.sunburst = sunburst;
    // Each ray is a bar through the centre as long as the whole sunburst, so half a turn is
    // enough: 8 bars at steps of 180 / 8 = 22.5 degrees, from 0 to 157.5, show 16 points. A full
    // turn would lay the second half of the bars over the first.
    for (int i = 0; i < layout::kRays; ++i) {
        GameObject* ray = UiNode(*sunburst, "Ray",
                                 {{layout::kRaysLength / 2.0f, layout::kRaysLength / 2.0f},
                                  {layout::kRaysWidth, layout::kRaysLength}});
        AddPanel(*ray, palette::kRays, layout::kRaysWidth / 2.0f, false);
        ray->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 180.0f * static_cast<float>(i) / layout::kRays});
    }
    AddSpin(*sunburst, layout::kRaysDegreesPerSecond);
    const float glow = layout::kGlowDiameter;
    // A child of the sunburst at its centre, so the spin turns it in place, which a disc doesn't
    // show.
    GameObject* halo =
        UiNode(*sunburst, "Glow", {{layout::kRaysLength / 2.0f, layout::kRaysLength / 2.0f}, {glow, glow}});
    AddPanel(*halo, palette::kGlow, glow / 2.0f, false)->shadowSize = 0.0f;

    GameObject* giftBox =
        UiNode(*column, "GiftBox", {layout::kCenter, {layout::kGiftSize, layout::kGiftSize}});
    popup.animatedGiftBox = giftBox;
    // Gone by the end of its burst, which the controller keeps to the same scale.
    auto* fade = giftBox->AddComponent<BurstFade>();
    fade->fadeFrom = layout::kGiftFadeFrom;
    fade->fadeTo = layout::kGiftBurstScale;
    // Has to equal `fadeTo`: with a smaller burst the gift would stop growing before it had faded
    // out.
    popup.burstScale = layout::kGiftBurstScale;
    AddText(*giftBox, "Icon", screen::icons::kGift, fonts::kIcons, layout::kGiftSize, palette::kReward, true);

    GameObject* reward = UiNode(*column, "Reward", layout::kAmount);
    popup.reward = reward;
    // The coin's centre is at 75 + 40 = 115, so it spans 40 to 190. The amount is centred at (640
    // + 150 + 40) / 2 = 415 and is 640 - 150 - 60 = 430 wide, spanning 200 to 630.
    const float d = layout::kCoinDiameter;
    CoinBadge(*reward, "Coin", {{d / 2.0f + 40.0f, layout::kAmount.size.y / 2.0f}, {d, d}});
    GameObject* amount = UiNode(*reward, "AmountBox",
                                {{(layout::kAmount.size.x + d + 40.0f) / 2.0f, layout::kAmount.size.y / 2.0f},
                                 {layout::kAmount.size.x - d - 60.0f, layout::kAmount.size.y}});
    popup.rewardText =
        AddText(*amount, "Amount", "0", fonts::kDisplay, layout::kAmountSize, palette::kWhite, true);
    AddRewardBounce(*reward);

    // The congratulation and the button that closes the popup come up together at the end.
    GameObject* congratsGroup = UiFill(*column, "Congrats");
    popup.congratsText = congratsGroup;
    GameObject* congrats = UiNode(*congratsGroup, "Title", layout::kCongrats);
    AddText(*congrats, "Text", screen::text::kCongrats, fonts::kDisplay, layout::kCongratsSize,
            palette::kWhite, true);
    // Inside the group, so it can't be pressed while the group is hidden.
    PillButton(*congratsGroup, screen::names::kCollectButton, layout::kCollect, palette::kOn,
               screen::icons::kCheck, screen::text::kCollect, [call] { call(&UIManager::HideRewardUI); });
    root->SetActive(false);
}

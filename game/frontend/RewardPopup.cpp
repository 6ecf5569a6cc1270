#include "game/frontend/SceneLayout.h"
#include "game/frontend/ScreenParts.h"
#include "game/frontend/ScreenWidgets.h"
#include "game/screens/OfferLook.h"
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

RewardParts ComposeRewardPopup(GameObject& canvas, const ManagerCall& call) {
    RewardParts parts;
    // Modal from the first frame it shows until it is closed: nothing under it (the restart button
    // included) takes a press, also after the animation, while the popup still covers the screen.
    parts.root = UiFill(canvas, "RewardUI");
    AddPanel(*parts.root, palette::kDim, 0.0f, false);
    parts.root->AddComponent<engine::UiBlocker>();
    parts.modalBlocker = UiFill(*parts.root, "ModalBlocker");
    parts.modalBlocker->AddComponent<engine::UiBlocker>();

    GameObject* column = UiColumn(*parts.root);

    parts.sunburst =
        UiNode(*column, "Sunburst", {layout::kCenter, {layout::kRaysLength, layout::kRaysLength}});
    for (int i = 0; i < layout::kRays; ++i) {
        GameObject* ray = UiNode(*parts.sunburst, "Ray",
                                 {{layout::kRaysLength / 2.0f, layout::kRaysLength / 2.0f},
                                  {layout::kRaysWidth, layout::kRaysLength}});
        AddPanel(*ray, palette::kRays, layout::kRaysWidth / 2.0f, false);
        ray->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 180.0f * static_cast<float>(i) / layout::kRays});
    }
    AddSpin(*parts.sunburst, layout::kRaysDegreesPerSecond);
    const float glow = layout::kGlowDiameter;
    GameObject* halo = UiNode(*parts.sunburst, "Glow",
                              {{layout::kRaysLength / 2.0f, layout::kRaysLength / 2.0f}, {glow, glow}});
    AddPanel(*halo, palette::kGlow, glow / 2.0f, false)->shadowSize = 0.0f;

    parts.animatedGiftBox =
        UiNode(*column, "GiftBox", {layout::kCenter, {layout::kGiftSize, layout::kGiftSize}});
    // Gone by the end of its burst, which the controller keeps to the same scale.
    auto* fade = parts.animatedGiftBox->AddComponent<BurstFade>();
    fade->fadeFrom = layout::kGiftFadeFrom;
    fade->fadeTo = layout::kGiftBurstScale;
    AddText(*parts.animatedGiftBox, "Icon", screen::icons::kGift, fonts::kIcons, layout::kGiftSize,
            palette::kReward, true);

    parts.reward = UiNode(*column, "Reward", layout::kAmount);
    const float d = layout::kCoinDiameter;
    CoinBadge(*parts.reward, "Coin", {{d / 2.0f + 40.0f, layout::kAmount.size.y / 2.0f}, {d, d}});
    GameObject* amount = UiNode(*parts.reward, "AmountBox",
                                {{(layout::kAmount.size.x + d + 40.0f) / 2.0f, layout::kAmount.size.y / 2.0f},
                                 {layout::kAmount.size.x - d - 60.0f, layout::kAmount.size.y}});
    parts.rewardText =
        AddText(*amount, "Amount", "0", fonts::kDisplay, layout::kAmountSize, palette::kWhite, true);
    AddRewardBounce(*parts.reward);

    // The congratulation and the button that closes the popup come up together at the end.
    parts.congratsText = UiFill(*column, "Congrats");
    GameObject* congrats = UiNode(*parts.congratsText, "Title", layout::kCongrats);
    AddText(*congrats, "Text", screen::text::kCongrats, fonts::kDisplay, layout::kCongratsSize,
            palette::kWhite, true);
    PillButton(*parts.congratsText, screen::names::kCollectButton, layout::kCollect, palette::kOn,
               screen::icons::kCheck, screen::text::kCollect, [call] { call(&UIManager::HideRewardUI); });
    parts.root->SetActive(false);
    return parts;
}

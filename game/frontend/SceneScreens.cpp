#include "game/frontend/SceneScreens.h"

#include "game/characters/CharacterScroller.h"
#include "game/frontend/SceneLayout.h"
#include "game/frontend/ScreenParts.h"
#include "game/frontend/ScreenWidgets.h"
#include "game/screens/AndroidBackButtonHandler.h"
#include "game/screens/PauseUIController.h"
#include "game/screens/RewardUIController.h"
#include "game/screens/UIManager.h"
#include "game/sharing/ShareUIController.h"
#include "game/tuning/SceneTuning.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/services/ServiceViewStyle.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

using engine::GameObject;

namespace {

void WireCarousel(const CharacterPanelParts& parts) {
    auto* scroller = parts.scroller->AddComponent<CharacterScroller>();
    scroller->totalCoins = parts.totalCoins;
    scroller->priceText = parts.priceText;
    scroller->priceImg = parts.priceImg;
    scroller->selectButon = parts.selectButon;
    scroller->unlockButton = parts.unlockButton;
    scroller->lockButton = parts.lockButton;
    engine::Ref<CharacterScroller> ref(scroller);
    Bind(*parts.selectButon->GetComponent<engine::UiButton>(), [ref] {
        if (ref) {
            ref->SelectCharacter();
        }
    });
    Bind(*parts.unlockButton->GetComponent<engine::UiButton>(), [ref] {
        if (ref) {
            ref->UnlockCharacter();
        }
    });
    Bind(*parts.lockButton->GetComponent<engine::UiButton>(), nullptr);
    // The copy at the screen's right is the next one in the catalogue.
    for (const auto& chevron : {std::pair{parts.leftChevron, -1}, {parts.rightChevron, 1}}) {
        // Its click sound is bound already.
        chevron.first->GetComponent<engine::UiButton>()->AddListener([ref, offset = chevron.second] {
            if (ref) {
                ref->Step(offset);
            }
        });
    }
}

void WirePopup(const RewardParts& parts) {
    auto* popup = parts.root->AddComponent<Quillo::RewardUIController>();
    popup->animatedGiftBox = parts.animatedGiftBox;
    popup->congratsText = parts.congratsText;
    popup->sunburst = parts.sunburst;
    popup->reward = parts.reward;
    popup->rewardText = parts.rewardText;
    popup->modalBlocker = parts.modalBlocker;
    popup->burstScale = screen::reward::kGiftBurstScale;
}

// The share screen's controller and its card; the buttons call the controller.
void WireShare(ShareUIController& share, const SharePanelParts& parts, bool portrait) {
    share.container = parts.container;
    share.staticImage = parts.staticImage;
    share.clipPlayer = parts.clipPlayer;
    share.noImageMsg = parts.noImageMsg;
    share.noClipMsg = parts.noClipMsg;
    share.toolbar = parts.toolbar;
    share.gifButton = parts.gifButton;
    share.pngButton = parts.pngButton;
    share.statusbar = parts.statusbar;
    share.statusText = parts.statusText;
    share.progressBar = parts.progressBar;
    share.modal = parts.modal;
    share.giphyLogo = parts.giphyLogo;
    // The capture has the window's shape: its longer side fills the preview frame.
    share.scaleMode =
        portrait ? ShareUIController::ScaleMode::AutoWidth : ShareUIController::ScaleMode::AutoHeight;
    share.buttonEnableColor = screen::palette::kFormatOn;
    share.buttonDisableColor = screen::palette::kFormatOff;
    share.cardStyle.font = screen::fonts::kDisplay;
    share.cardStyle.band = screen::palette::kInk;
    share.cardStyle.accent = screen::palette::kGold;
    share.cardStyle.text = screen::palette::kWhite;
    share.cardStyle.outline = screen::palette::kOutline;
    share.cardStyle.title = screen::text::kTitle;
    share.cardStyle.dare = screen::text::kDare;
    const engine::Ref<ShareUIController> ref(&share);
    const auto switchFormat = [ref] {
        if (ref) {
            ref->SwitchFormat();
        }
    };
    Bind(*parts.gifButton, switchFormat);
    Bind(*parts.pngButton, switchFormat);
    parts.shareButton->AddListener([ref] {
        if (ref) {
            ref->Share();
        }
    });
}

void WireManager(UIManager& manager, GameObject& canvas, const MainCanvasParts& main,
                 const SettingsParts& settings, const RewardParts& reward,
                 const CharacterPanelParts& characters) {
    manager.mainCanvas = &canvas;
    manager.characterSelectionUI = characters.root;
    manager.header = main.header;
    manager.title = main.title;
    manager.score = main.score;
    manager.bestScore = main.bestScore;
    manager.coinText = main.coinText;
    manager.newBestScore = main.newBestScore;
    manager.playBtn = main.playBtn;
    manager.restartBtn = main.restartBtn;
    manager.menuButtons = main.menuButtons;
    manager.dailyRewardBtn = main.dailyRewardBtn;
    manager.dailyRewardBtnText = main.dailyRewardBtnText;
    manager.rewardUI = reward.root;
    manager.settingsUI = settings.root;
    manager.soundOnBtn = settings.soundOnBtn;
    manager.soundOffBtn = settings.soundOffBtn;
    manager.musicOnBtn = settings.musicOnBtn;
    manager.musicOffBtn = settings.musicOffBtn;
    manager.vibrationOnBtn = settings.vibrationOnBtn;
    manager.vibrationOffBtn = settings.vibrationOffBtn;
    manager.watchRewardedAdBtn = main.watchRewardedAdBtn;
    manager.dailyRunBtn = main.dailyRunBtn;
    manager.dailyRunBtnText = main.dailyRunBtnText;
    manager.challenge = main.challenge;
    manager.challengeText = main.challengeText;
    manager.challengeColor = screen::palette::kChallenge;
    manager.challengeBeatenColor = screen::palette::kBeaten;
    manager.challengeTieColor = screen::palette::kPlay;
    manager.challengeShortColor = screen::palette::kShort;
    manager.challengeInvite = main.challengeInvite;
    manager.challengeInviteText = main.challengeInviteText;
    manager.watchLastBtn = main.watchLastBtn;
    manager.watchBestBtn = main.watchBestBtn;
    manager.leaderboardBtn = main.leaderboardBtn;
    manager.shareUI = main.shareUI;
    manager.shareUIController = main.shareUI->AddComponent<ShareUIController>();
}

void WirePause(engine::Runtime& runtime) {
    GameObject* controllerObject = runtime.CreateObject("PauseUIController");
    auto* controller = controllerObject->AddComponent<PauseUIController>();
    const engine::Ref<PauseUIController> ref(controller);
    const PauseParts parts = ComposePausePanel(runtime, [ref] {
        if (ref) {
            ref->OnTap();
        }
    });
    controller->overlay = parts.root;
    controller->pausedGroup = parts.pausedGroup;
    controller->countdown = parts.countdown;
    controller->dim = parts.dim;
    controller->pausedDim = screen::palette::kDim;
    controller->countdownDim = screen::palette::kPauseCountdownDim;
}

}  // namespace

void ComposeScreens(engine::Runtime& runtime) {
    auto* manager = runtime.CreateObject("UIManager")->AddComponent<UIManager>();
    engine::Ref<UIManager> ref(manager);
    const ManagerCall call = [ref](void (UIManager::*action)()) {
        if (ref) {
            (ref.Get()->*action)();
        }
    };

    GameObject* canvas = runtime.CreateObject("MainCanvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::UiRect>();
    const MainCanvasParts main = ComposeMainCanvas(*canvas, call);
    const SettingsParts settings = ComposeSettingsPanel(*canvas, call);
    const RewardParts reward = ComposeRewardPopup(*canvas, call);
    const CharacterPanelParts characters = ComposeCharacterPanel(runtime, call);
    WireCarousel(characters);
    WirePopup(reward);
    WireManager(*manager, *canvas, main, settings, reward, characters);
    WireShare(*manager->shareUIController, ComposeSharePanel(*main.shareUI),
              runtime.ScreenHeight() >= runtime.ScreenWidth());

    main.watchRewardedAdText->SetText(screen::text::kWatchAd + std::to_string(tuning::kRewardedAdCoins));
    WirePause(runtime);
    runtime.CreateObject("AndroidBackButtonHandler")->AddComponent<AndroidBackButtonHandler>();
}

void StyleServiceViews() {
    namespace palette = screen::palette;
    engine::ServiceViewStyle style;
    style.font = screen::fonts::kDisplay;
    style.iconFont = screen::fonts::kIcons;
    style.dim = palette::kDim;
    style.card = palette::kCard;
    style.title = palette::kInk;
    style.accent = palette::kPlay;
    style.muted = palette::kOff;
    style.cornerRadius = screen::shape::kCardRadius;
    style.buttonCornerRadius = screen::shape::kPillRadius;
    engine::ServiceViewStyle::Use(style);
}

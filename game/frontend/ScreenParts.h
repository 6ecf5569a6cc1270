#pragma once

#include <functional>

namespace engine {
class GameObject;
class Runtime;
class UiButton;
class UiImage;
class UiLabel;
}  // namespace engine
class UIManager;
class CharacterScroller;

// The pieces of the front end, each built by its own file and wired to the controllers by
// SceneScreens.cpp.

/// The start, in-game and game-over widgets of the main canvas.
struct MainCanvasParts {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* column = nullptr;
    engine::GameObject* header = nullptr;
    engine::GameObject* title = nullptr;
    engine::UiLabel* score = nullptr;
    engine::UiLabel* bestScore = nullptr;
    engine::UiLabel* coinText = nullptr;
    engine::GameObject* newBestScore = nullptr;
    engine::GameObject* playBtn = nullptr;
    engine::GameObject* restartBtn = nullptr;
    engine::GameObject* menuButtons = nullptr;
    engine::GameObject* dailyRewardBtn = nullptr;
    engine::UiLabel* dailyRewardBtnText = nullptr;
    engine::GameObject* watchRewardedAdBtn = nullptr;
    engine::UiLabel* watchRewardedAdText = nullptr;
    engine::GameObject* leaderboardBtn = nullptr;
    engine::GameObject* dailyRunBtn = nullptr;
    engine::UiLabel* dailyRunBtnText = nullptr;
    engine::GameObject* challenge = nullptr;
    engine::UiLabel* challengeText = nullptr;
    engine::GameObject* challengeInvite = nullptr;
    engine::UiLabel* challengeInviteText = nullptr;
    engine::GameObject* watchLastBtn = nullptr;
    engine::GameObject* watchBestBtn = nullptr;
    engine::GameObject* shareUI = nullptr;
};

/// The settings panel and its two toggles.
struct SettingsParts {
    engine::GameObject* root = nullptr;
    engine::GameObject* soundOnBtn = nullptr;
    engine::GameObject* soundOffBtn = nullptr;
    engine::GameObject* musicOnBtn = nullptr;
    engine::GameObject* musicOffBtn = nullptr;
    engine::GameObject* vibrationOnBtn = nullptr;
    engine::GameObject* vibrationOffBtn = nullptr;
};

/// The reward popup's parts, as its controller names them.
struct RewardParts {
    engine::GameObject* root = nullptr;
    engine::GameObject* animatedGiftBox = nullptr;
    engine::GameObject* congratsText = nullptr;
    engine::GameObject* sunburst = nullptr;
    engine::GameObject* reward = nullptr;
    engine::UiLabel* rewardText = nullptr;
    engine::GameObject* modalBlocker = nullptr;
};

/// The character-selection panel: its canvas and the carousel's widgets.
struct CharacterPanelParts {
    engine::GameObject* root = nullptr;
    engine::GameObject* scroller = nullptr;
    engine::UiLabel* totalCoins = nullptr;
    engine::UiLabel* priceText = nullptr;
    engine::GameObject* priceImg = nullptr;
    engine::GameObject* selectButon = nullptr;
    engine::GameObject* unlockButton = nullptr;
    engine::GameObject* lockButton = nullptr;
    /// The chevrons at the row's sides, which step it towards their side.
    engine::GameObject* leftChevron = nullptr;
    engine::GameObject* rightChevron = nullptr;
};

/// The share card's widgets, as the share screen's controller names them.
struct SharePanelParts {
    engine::GameObject* container = nullptr;
    engine::UiImage* staticImage = nullptr;
    engine::GameObject* clipPlayer = nullptr;
    engine::GameObject* noImageMsg = nullptr;
    engine::GameObject* noClipMsg = nullptr;
    engine::GameObject* toolbar = nullptr;
    engine::UiButton* gifButton = nullptr;
    engine::UiButton* pngButton = nullptr;
    engine::UiButton* shareButton = nullptr;
    engine::GameObject* statusbar = nullptr;
    engine::UiLabel* statusText = nullptr;
    engine::UiImage* progressBar = nullptr;
    engine::GameObject* modal = nullptr;
    engine::GameObject* giphyLogo = nullptr;
};

/// The pause overlay: its full-screen button, the paused face and the countdown's number.
struct PauseParts {
    engine::GameObject* root = nullptr;
    engine::UiImage* dim = nullptr;
    engine::GameObject* pausedGroup = nullptr;
    engine::UiLabel* countdown = nullptr;
};

/// What the buttons of the main canvas call; every call goes to the UIManager of the scene.
using ManagerCall = std::function<void(void (UIManager::*)())>;

MainCanvasParts ComposeMainCanvas(engine::GameObject& canvas, const ManagerCall& call);
SettingsParts ComposeSettingsPanel(engine::GameObject& canvas, const ManagerCall& call);
RewardParts ComposeRewardPopup(engine::GameObject& canvas, const ManagerCall& call);
CharacterPanelParts ComposeCharacterPanel(engine::Runtime& runtime, const ManagerCall& call);
/// The pause overlay on a canvas of its own; a tap anywhere on it calls `onTap`.
PauseParts ComposePausePanel(engine::Runtime& runtime, std::function<void()> onTap);
/// The share card inside `shareUI`.
SharePanelParts ComposeSharePanel(engine::GameObject& shareUI);

/// Turns `object` into a UI animation target: an Animator with the named states and triggers the
/// screens use, posed by a UiTweenPlayer.
void AddNewScorePop(engine::GameObject& object);
void AddOfferPulse(engine::GameObject& object);
void AddRewardBounce(engine::GameObject& object);
void AddSpin(engine::GameObject& object, float degreesPerSecond);
void AddWobble(engine::GameObject& object);
void AddBlink(engine::GameObject& object);

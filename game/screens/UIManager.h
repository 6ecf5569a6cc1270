#pragma once

#include "game/flow/GameState.h"
#include "platform/core/Component.h"
#include "platform/ui/Color.h"

namespace engine {
class Animator;
class GameObject;
class UiLabel;
}  // namespace engine
class CameraController;
class ShareUIController;

/// Drives the front end of the game scene: lays out the start, in-game and game-over screens from the
/// game's state changes, refreshes the labels every frame and forwards every button to the part that
/// owns the action. The scene binds the operations below to its buttons.
class UIManager : public engine::ComponentOf<UIManager> {
public:
    /// The main UI layer; hidden while the character selection panel is open.
    engine::Ref<engine::GameObject> mainCanvas;
    /// The character selection panel, holding the carousel.
    engine::Ref<engine::GameObject> characterSelectionUI;
    /// Header area.
    engine::Ref<engine::GameObject> header;
    /// The game's title.
    engine::Ref<engine::GameObject> title;
    /// Current score; its object is shown and hidden as a unit and carries an animator with the state
    /// "NewScore".
    engine::Ref<engine::UiLabel> score;
    /// Best score.
    engine::Ref<engine::UiLabel> bestScore;
    /// Coin balance.
    engine::Ref<engine::UiLabel> coinText;
    /// Badge on the game-over screen marking a new best score.
    engine::Ref<engine::GameObject> newBestScore;
    /// Play button of the start screen (bind StartGame).
    engine::Ref<engine::GameObject> playBtn;
    /// Restart button of the game-over screen (bind RestartGame).
    engine::Ref<engine::GameObject> restartBtn;
    /// Menu buttons shown on the start and game-over screens.
    engine::Ref<engine::GameObject> menuButtons;
    /// Daily reward button (bind GrabDailyReward); an animator with the triggers "activate" and
    /// "deactivate".
    engine::Ref<engine::GameObject> dailyRewardBtn;
    /// Caption of the daily reward button.
    engine::Ref<engine::UiLabel> dailyRewardBtnText;
    /// The reward popup, carrying a RewardUIController.
    engine::Ref<engine::GameObject> rewardUI;
    /// The settings panel.
    engine::Ref<engine::GameObject> settingsUI;
    /// The two faces of the sound toggle (bind ToggleSound).
    engine::Ref<engine::GameObject> soundOnBtn;
    engine::Ref<engine::GameObject> soundOffBtn;
    /// The two faces of the music toggle (bind ToggleMusic).
    engine::Ref<engine::GameObject> musicOnBtn;
    engine::Ref<engine::GameObject> musicOffBtn;
    /// The two faces of the vibration toggle (bind ToggleVibration).
    engine::Ref<engine::GameObject> vibrationOnBtn;
    engine::Ref<engine::GameObject> vibrationOffBtn;
    /// Watch an ad for coins (bind WatchRewardedAd); an animator with the trigger "activate".
    engine::Ref<engine::GameObject> watchRewardedAdBtn;
    /// Leaderboard button (bind ShowLeaderboardUI).
    engine::Ref<engine::GameObject> leaderboardBtn;
    /// Today's course on the start screen (bind PlayDailyRun), and its caption with today's best.
    engine::Ref<engine::GameObject> dailyRunBtn;
    engine::Ref<engine::UiLabel> dailyRunBtnText;
    /// A friend's challenge: what to beat while playing, how it went on the game-over screen.
    engine::Ref<engine::GameObject> challenge;
    engine::Ref<engine::UiLabel> challengeText;
    /// The badge's colour while playing, and on the game-over screen when beaten, tied or missed.
    engine::Color challengeColor{0.1f, 0.15f, 0.25f, 0.55f};
    engine::Color challengeBeatenColor{0.2f, 0.78f, 0.35f, 1.0f};
    engine::Color challengeTieColor{1.0f, 0.62f, 0.11f, 1.0f};
    engine::Color challengeShortColor{0.48f, 0.53f, 0.66f, 1.0f};
    /// On the start screen, in the daily button's place, while a challenge waits for the play button.
    engine::Ref<engine::GameObject> challengeInvite;
    engine::Ref<engine::UiLabel> challengeInviteText;
    /// Watch the last and the best kept run, on the game-over screen (bind WatchLastRun, WatchBestRun).
    engine::Ref<engine::GameObject> watchLastBtn;
    engine::Ref<engine::GameObject> watchBestBtn;
    /// The share screen.
    engine::Ref<engine::GameObject> shareUI;
    /// The share screen's component.
    engine::Ref<ShareUIController> shareUIController;

    /// Taken when the scene starts: the camera controller on the main camera, and the animators on the
    /// score label and on the daily reward button.
    engine::Ref<CameraController> camController;
    engine::Ref<engine::Animator> scoreAnimator;
    engine::Ref<engine::Animator> dailyRewardAnimator;

    // Bound to the scene's buttons.
    void StartGame();
    /// Starts a run on today's course.
    void PlayDailyRun();
    /// Plays the replay of the last run, or of the best run kept.
    void WatchLastRun();
    void WatchBestRun();
    void EndGame();
    /// Reloads the scene 0.2 s later; the next run starts at once.
    void RestartGame();
    void ShowSettingsUI();
    void HideSettingsUI();
    void ToggleSound();
    void ToggleMusic();
    void ToggleVibration();
    void ShowCharacterSelectionScene();
    void CloseCharacterSelectionScene();
    /// Grants the due daily reward, cut to a multiple of 5, through the reward popup.
    void GrabDailyReward();
    /// Shows an ad; its completion grants the ad's coins through the reward popup.
    void WatchRewardedAd();
    void ShowRewardUI(int reward);
    void HideRewardUI();
    /// Opens the leaderboard, or only starts the sign-in while the game services can show none.
    void ShowLeaderboardUI();
    /// Opens the achievements, or only starts the sign-in while the game services can show none.
    void ShowAchievementsUI();
    void ShowShareUI();
    void HideShareUI();
    void RateApp();
    void OpenTwitterPage();
    void OpenFacebookPage();
    void ButtonClickSound();

    // The layouts and rules, also callable.
    void Reset();
    void ShowStartUI();
    void ShowGameUI();
    void ShowGameOverUI();
    void ShowWatchForCoinsBtn();
    void ShowDailyRewardBtn();
    void UpdateMuteButtons();
    void UpdateMusicButtons();
    void UpdateVibrationButtons();
    /// A PremiumFeaturesManager exists and its switch is on.
    bool IsPremiumFeaturesEnabled() const;
    void OnCompleteRewardedAdToEarnCoins();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void GameManager_GameStateChanged(GameState newState, GameState oldState);
    void OnScoreUpdated(int newScore);
    void RefreshDailyRewardButton();
    void RefreshRunsShown();
};

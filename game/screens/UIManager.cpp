/*
 * Switches the main screen between its start, game and game-over layouts and passes button presses
 * on to the managers that do the work. Game-state events choose the layout, while texts, the daily
 * reward button, the challenge display and the settings toggles are polled in Update and so follow
 * their managers without events. The two sides meet in the active states of playBtn and
 * restartBtn, which tell the polling code which layout is up. Managers are looked up through
 * Instance() at each use and tested for null.
 */
#include "game/screens/UIManager.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "game/flow/GameManager.h"
#include "game/player/CameraController.h"
#include "game/progress/CoinManager.h"
#include "game/progress/DailyRewardController.h"
#include "game/progress/ScoreManager.h"
#include "game/progress/SoundManager.h"
#include "game/progress/Utilities.h"
#include "game/runs/Challenge.h"
#include "game/runs/DailyCourse.h"
#include "game/runs/RunKeeper.h"
#include "game/screens/RewardUIController.h"
#include "game/services/AdDisplayer.h"
#include "game/services/HapticFeedback.h"
#include "game/services/PremiumFeaturesManager.h"
#include "game/sharing/ScreenshotSharer.h"
#include "game/sharing/ShareUIController.h"
#include "platform/core/Animator.h"
#include "platform/core/BackKeyViews.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTree.h"
#include "platform/services/GameServices.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"

using Quillo::AdDisplayer;
using Quillo::CoinManager;
using Quillo::DailyRewardController;
using Quillo::ScoreManager;
using Quillo::SoundManager;

namespace {

constexpr const char* kLeaderboard = "leaderboard_score";

// Refreshed every frame: only a changed text is copied, so a steady screen allocates nothing.
void SetText(const engine::Ref<engine::UiLabel>& label, std::string_view text) {
    if (label && label->Text() != text) {
        label->SetText(std::string(text));
    }
}

void Trigger(engine::Animator* animator, const char* trigger) {
    if (animator != nullptr) {
        animator->SetTrigger(trigger);
    }
}

// An empty reference gives a null animator, which Trigger accepts, so the two can be chained
// without a test.
engine::Animator* AnimatorOn(const engine::Ref<engine::GameObject>& object) {
    return object ? object->GetComponent<engine::Animator>() : nullptr;
}

}  // namespace

// Each Add here has its Remove in OnDisable with the same object and method; a new subscription
// needs both.
void UIManager::OnEnable() {
    GameManager::GameStateChanged.Add(this, &UIManager::GameManager_GameStateChanged);
    ScoreManager::ScoreUpdated.Add(this, &UIManager::OnScoreUpdated);
}

void UIManager::OnDisable() {
    GameManager::GameStateChanged.Remove(this, &UIManager::GameManager_GameStateChanged);
    ScoreManager::ScoreUpdated.Remove(this, &UIManager::OnScoreUpdated);
}

void UIManager::Start() {
    if (engine::Camera* camera = engine::Camera::Main()) {
        camController = camera->GetGameObject().GetComponent<CameraController>();
    }
    if (score) {
        scoreAnimator = score->GetGameObject().GetComponent<engine::Animator>();
    }
    dailyRewardAnimator = AnimatorOn(dailyRewardBtn);
    // Reset comes first because ShowStartUI turns on only what the start screen needs and relies
    // on the rest being hidden.
    Reset();
    ShowStartUI();
    // A restarted scene's game flow controller may have entered Playing before this start: its
    // in-game layout is the one that must remain.
    if (GameManager* game = GameManager::Instance();
        game != nullptr && game->GetGameState() == GameState::Playing) {
        ShowGameUI();
    }
}

// The base the layouts build on: each of them switches only the parts it cares about. restartBtn
// is not touched here; ShowStartUI hides it right afterwards in Start.
void UIManager::Reset() {
    SetShown(mainCanvas, true);
    SetShown(characterSelectionUI, false);
    SetShown(header, false);
    SetShown(title, false);
    SetShown(score, false);
    SetShown(newBestScore, false);
    SetShown(playBtn, false);
    SetShown(menuButtons, false);
    SetShown(dailyRewardBtn, false);
    // The three layouts leave this button alone, so what is decided here stays through start, play
    // and game over.
    SetShown(leaderboardBtn, IsPremiumFeaturesEnabled());
    SetShown(settingsUI, false);
    SetShown(shareUI, false);
    SetShown(watchRewardedAdBtn, false);
    SetShown(dailyRunBtn, false);
    SetShown(challenge, false);
    SetShown(challengeInvite, false);
    SetShown(watchLastBtn, false);
    SetShown(watchBestBtn, false);
}

void UIManager::ShowStartUI() {
    SetShown(settingsUI, false);
    SetShown(header, true);
    SetShown(title, true);
    SetShown(playBtn, true);
    SetShown(restartBtn, false);
    SetShown(menuButtons, true);
    // With any other count the two coin offers stay hidden, as Reset left them, until the
    // game-over layout asks for them.
    if (GameManager::GameCount() == 0) {
        ShowWatchForCoinsBtn();
        ShowDailyRewardBtn();
    }
}

// The daily run and invite buttons are not listed: RefreshRunsShown hides them at the next Update,
// once it finds playBtn inactive.
void UIManager::ShowGameUI() {
    SetShown(header, true);
    SetShown(title, false);
    SetShown(score, true);
    SetShown(playBtn, false);
    SetShown(menuButtons, false);
    SetShown(dailyRewardBtn, false);
    SetShown(watchRewardedAdBtn, false);
    SetShown(watchLastBtn, false);
    SetShown(watchBestBtn, false);
}

// Called a second after the game ends. Showing restartBtn also matters to RefreshRunsShown, which
// takes it as the sign that this layout is up and the verdict may appear.
void UIManager::ShowGameOverUI() {
    SetShown(header, true);
    SetShown(title, false);
    SetShown(score, true);
    const ScoreManager* scores = ScoreManager::Instance();
    // Not final: with a challenge on, RefreshRunsShown hides this badge again.
    SetShown(newBestScore, scores != nullptr && scores->HasNewHighScore());
    SetShown(playBtn, false);
    SetShown(restartBtn, true);
    SetShown(menuButtons, true);
    SetShown(settingsUI, false);
    const RunKeeper* keeper = RunKeeper::Instance();
    // Without a RunKeeper, or with no run it can replay for that pick, the button stays hidden.
    SetShown(watchLastBtn, keeper != nullptr && keeper->CanWatch(RunKeeper::Pick::Last));
    SetShown(watchBestBtn, keeper != nullptr && keeper->CanWatch(RunKeeper::Pick::Best));
    ShowDailyRewardBtn();
    if (IsPremiumFeaturesEnabled()) {
        ShowShareUI();
        ShowWatchForCoinsBtn();
    }
    // A watched replay is no run of the player's: nothing of it reaches the board.
    if (scores != nullptr && (keeper == nullptr || !keeper->CurrentRunWatched())) {
        // Sends the best score, not this run's: a run of 12 with a best of 30 reports 30.
        engine::GameServices::Current().ReportScore(static_cast<std::int64_t>(scores->HighScore()),
                                                    kLeaderboard);
    }
}

// Only ever turns the button on; with the reward disabled it is left as it was. Its caption and
// animation come from RefreshDailyRewardButton, which skips a button that is not visible.
void UIManager::ShowDailyRewardBtn() {
    const DailyRewardController* daily = DailyRewardController::Instance();
    if (daily == nullptr || daily->disable) {
        return;
    }
    SetShown(dailyRewardBtn, true);
}

// Hides the button as well as showing it, because the answer can differ from one call to the next:
// all four conditions must hold at the moment of the call.
void UIManager::ShowWatchForCoinsBtn() {
    const AdDisplayer* ads = AdDisplayer::Instance();
    if (IsPremiumFeaturesEnabled() && ads != nullptr && ads->CanShowRewardedAd() && ads->watchAdToEarnCoins) {
        SetShown(watchRewardedAdBtn, true);
        Trigger(AnimatorOn(watchRewardedAdBtn), "activate");
    } else {
        SetShown(watchRewardedAdBtn, false);
    }
}

bool UIManager::IsPremiumFeaturesEnabled() const {
    return PremiumFeaturesManager::Enabled();
}

void UIManager::GameManager_GameStateChanged(GameState newState, GameState) {
    if (newState == GameState::Playing) {
        ShowGameUI();
    } else if (newState == GameState::GameOver) {
        // For this second the state is already GameOver while restartBtn is still hidden by
        // ShowStartUI. RefreshRunsShown uses that gap to hold the verdict back.
        Invoke([this] { ShowGameOverUI(); }, 1.0f);
    }
}

// Plays the animation only. The number is ignored, since Update writes the score text from
// ScoreManager every frame.
void UIManager::OnScoreUpdated(int) {
    if (scoreAnimator) {
        scoreAnimator->Play("NewScore");
    }
}

void UIManager::Update() {
    if (const ScoreManager* scores = ScoreManager::Instance()) {
        SetText(score, std::to_string(scores->Score()));
        SetText(bestScore, std::to_string(scores->HighScore()));
    }
    if (const CoinManager* wallet = CoinManager::Instance()) {
        SetText(coinText, std::to_string(wallet->Coins()));
    }
    RefreshDailyRewardButton();
    RefreshRunsShown();
    // The toggle handlers change only the setting; the matching icon appears here at the next
    // Update while the panel is open.
    if (settingsUI && settingsUI->ActiveSelf()) {
        UpdateMuteButtons();
        UpdateMusicButtons();
        UpdateVibrationButtons();
    }
}

void UIManager::RefreshDailyRewardButton() {
    const DailyRewardController* daily = DailyRewardController::Instance();
    // Tests the whole hierarchy, so a button under a hidden canvas gets neither text nor triggers.
    if (daily == nullptr || daily->disable || !dailyRewardBtn || !dailyRewardBtn->ActiveInHierarchy()) {
        return;
    }
    if (daily->CanRewardNow()) {
        SetText(dailyRewardBtnText, "GRAB YOUR REWARD!");
        // Sent every frame rather than on a change, so no record of the last trigger is needed,
        // and a button that has just been shown gets the right one at the next refresh.
        Trigger(dailyRewardAnimator.Get(), "activate");
        return;
    }
    const engine::TimeSpan left = daily->TimeUntilReward();
    char caption[64];
    // Parts of 1, 5 and 9 read "REWARD IN 01:05:09". The size argument makes snprintf cut an
    // overlong text instead of writing past the buffer.
    std::snprintf(caption, sizeof(caption), "REWARD IN %02d:%02d:%02d", left.Hours(), left.Minutes(),
                  left.Seconds());
    SetText(dailyRewardBtnText, caption);
    Trigger(dailyRewardAnimator.Get(), "deactivate");
}

// Today's best on the daily button; a friend's score to beat while playing, then how it went.
void UIManager::RefreshRunsShown() {
    const GameManager* game = GameManager::Instance();
    // No GameManager counts as Prepare, which keeps the challenge display hidden.
    const GameState state = game != nullptr ? game->GetGameState() : GameState::Prepare;
    // The button's own flag stands for the start layout, so the layout needs no separate variable
    // that could disagree with the screen.
    const bool startShown = playBtn && playBtn->ActiveSelf();
    const bool invited = startShown && Challenge::Pending().has_value();
    // The invite and the daily run button exclude each other: a pending challenge takes the daily
    // button's turn on the start screen.
    SetShown(challengeInvite, invited);
    SetShown(dailyRunBtn, startShown && !invited);
    if (invited) {
        SetText(challengeInviteText, Challenge::Invite(Challenge::Pending()->score));
    } else if (dailyRunBtn && dailyRunBtn->ActiveInHierarchy()) {
        const int best = DailyCourse::TodaysBest();
        // A best of 0 gives the plain caption; a best of 25 adds "BEST 25" after the dot.
        SetText(dailyRunBtnText, best > 0 ? "DAILY RUN  \u00b7  BEST " + std::to_string(best) : "DAILY RUN");
    }
    const std::optional<ChallengeTarget>& target = Challenge::Current();
    const ScoreManager* scores = ScoreManager::Instance();
    const bool gameOverShown = restartBtn && restartBtn->ActiveSelf();
    // Shown throughout play, but after the game ends only once restartBtn is up, so the verdict
    // arrives together with the delayed game-over layout and not a second early.
    const bool shown =
        target.has_value() && state != GameState::Prepare && (state != GameState::GameOver || gameOverShown);
    SetShown(challenge, shown);
    if (!shown) {
        return;
    }
    auto* badge = challenge->GetComponent<engine::UiImage>();
    if (state == GameState::GameOver) {
        const int played = scores != nullptr ? scores->Score() : 0;
        SetText(challengeText, Challenge::Verdict(played, target->score));
        if (badge != nullptr) {
            // Against a target of 10, a score of 12 takes the beaten colour, 10 the tie colour and
            // 9 the short colour.
            badge->color = played > target->score    ? challengeBeatenColor
                           : played == target->score ? challengeTieColor
                                                     : challengeShortColor;
        }
        // The verdict takes the new-best badge's place.
        SetShown(newBestScore, false);
    } else {
        SetText(challengeText, Challenge::Goal(target->score));
        if (badge != nullptr) {
            badge->color = challengeColor;
        }
    }
}

// One of the two buttons is shown and the other hidden, so the visible one tells the current
// setting. Without a SoundManager the sound counts as on.
void UIManager::UpdateMuteButtons() {
    const SoundManager* sound = SoundManager::Instance();
    const bool muted = sound != nullptr && sound->IsMuted();
    SetShown(soundOnBtn, !muted);
    SetShown(soundOffBtn, muted);
}

void UIManager::UpdateMusicButtons() {
    const SoundManager* sound = SoundManager::Instance();
    // As with the sound, no SoundManager means the music is shown as on.
    const bool off = sound != nullptr && sound->IsMusicOff();
    SetShown(musicOffBtn, off);
    SetShown(musicOnBtn, !off);
}

void UIManager::UpdateVibrationButtons() {
    const bool on = Quillo::HapticFeedback::IsOn();
    SetShown(vibrationOnBtn, on);
    SetShown(vibrationOffBtn, !on);
}

void UIManager::StartGame() {
    if (GameManager* game = GameManager::Instance()) {
        game->StartGame();
    }
}

void UIManager::PlayDailyRun() {
    // Called before StartGame, so that the choice is already made when the run begins.
    DailyCourse::PlayNext();
    StartGame();
}

void UIManager::WatchLastRun() {
    if (RunKeeper* keeper = RunKeeper::Instance()) {
        keeper->Watch(RunKeeper::Pick::Last);
    }
}

void UIManager::WatchBestRun() {
    if (RunKeeper* keeper = RunKeeper::Instance()) {
        keeper->Watch(RunKeeper::Pick::Best);
    }
}

void UIManager::EndGame() {
    if (GameManager* game = GameManager::Instance()) {
        game->GameOver();
    }
}

void UIManager::RestartGame() {
    if (GameManager* game = GameManager::Instance()) {
        game->RestartGame(0.2f);
    }
}

void UIManager::ShowSettingsUI() {
    SetShown(settingsUI, true);
    if (settingsUI) {
        // Makes the panel a view the back key can close, through the same method its other callers
        // use. The callback holds a Ref and tests it, since it may run after this manager is gone.
        engine::BackKeyViews::Opened(*settingsUI, [self = engine::Ref<UIManager>(this)] {
            if (self) {
                self->HideSettingsUI();
            }
        });
    }
}

void UIManager::HideSettingsUI() {
    SetShown(settingsUI, false);
}

void UIManager::ToggleSound() {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->ToggleMute();
    }
}

void UIManager::ToggleMusic() {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->ToggleMusic();
    }
}

void UIManager::ToggleVibration() {
    Quillo::HapticFeedback::Toggle();
}

// CloseCharacterSelectionScene undoes these steps one for one: canvas, blur and selection screen.
// A step added here needs its reverse there, because the back key leaves by that method too.
void UIManager::ShowCharacterSelectionScene() {
    SetShown(mainCanvas, false);
    if (camController) {
        camController->EnableBlur();
    }
    SetShown(characterSelectionUI, true);
    if (characterSelectionUI) {
        engine::BackKeyViews::Opened(*characterSelectionUI, [self = engine::Ref<UIManager>(this)] {
            if (self) {
                self->CloseCharacterSelectionScene();
            }
        });
    }
}

void UIManager::CloseCharacterSelectionScene() {
    SetShown(mainCanvas, true);
    if (camController) {
        camController->DisableBlur();
    }
    SetShown(characterSelectionUI, false);
}

void UIManager::GrabDailyReward() {
    DailyRewardController* daily = DailyRewardController::Instance();
    // Tested at the press, because the button stays visible while the reward is still counting
    // down.
    if (daily == nullptr || !daily->CanRewardNow()) {
        return;
    }
    // Integer division rounds down to a multiple of 5: 23 / 5 * 5 = 20, and anything below 5
    // becomes 0.
    const int reward = daily->GetRandomReward() / 5 * 5;
    ShowRewardUI(reward);
    daily->ResetNextRewardTime();
}

void UIManager::WatchRewardedAd() {
    // Hidden straight away, so the same offer cannot be pressed again while the ad is being shown.
    SetShown(watchRewardedAdBtn, false);
    AdDisplayer* ads = AdDisplayer::Instance();
    if (ads == nullptr) {
        return;
    }
    // Subscribed for this one ad, and before the show call, so a completion raised during that
    // call is still heard.
    AdDisplayer::CompleteRewardedAdToEarnCoins.Add(this, &UIManager::OnCompleteRewardedAdToEarnCoins);
    ads->ShowRewardedAdToEarnCoins();
}

void UIManager::OnCompleteRewardedAdToEarnCoins() {
    // Removed first, so the completion of a later ad does not reach this handler through the old
    // subscription and pay again.
    AdDisplayer::CompleteRewardedAdToEarnCoins.Remove(this, &UIManager::OnCompleteRewardedAdToEarnCoins);
    if (const AdDisplayer* ads = AdDisplayer::Instance()) {
        ShowRewardUI(ads->rewardedCoins);
    }
}

void UIManager::ShowRewardUI(int reward) {
    if (!rewardUI) {
        return;
    }
    // Made active before Reward starts its routine on the popup. If a reward is already animating,
    // Reward ignores the new one.
    rewardUI->SetActive(true);
    if (auto* popup = rewardUI->GetComponent<Quillo::RewardUIController>()) {
        popup->Reward(reward);
    }
}

void UIManager::HideRewardUI() {
    if (!rewardUI) {
        return;
    }
    // Goes through Close rather than SetActive, so the popup can refuse while its animation runs.
    if (auto* popup = rewardUI->GetComponent<Quillo::RewardUIController>()) {
        popup->Close();
    }
}

void UIManager::ShowLeaderboardUI() {
    engine::GameServices& services = engine::GameServices::Current();
    // When records cannot be shown, the press goes to Init instead of opening the board.
    if (services.CanShowRecords()) {
        services.ShowLeaderboardUI();
    } else {
        services.Init();
    }
}

void UIManager::ShowAchievementsUI() {
    engine::GameServices& services = engine::GameServices::Current();
    // The same choice as for the leaderboard.
    if (services.CanShowRecords()) {
        services.ShowAchievementsUI();
    } else {
        services.Init();
    }
}

void UIManager::ShowShareUI() {
    const Quillo::ScreenshotSharer* sharer = Quillo::ScreenshotSharer::Instance();
    if (sharer == nullptr || sharer->disableSharing) {
        return;
    }
    if (shareUIController) {
        // The picture and clip are handed over before the panel is activated, so it does not open
        // with those of an earlier run. With sharing disabled the panel is not shown.
        shareUIController->ImgTex = sharer->CapturedScreenshot;
        shareUIController->AnimClip = sharer->RecordedClip;
    }
    SetShown(shareUI, true);
}

void UIManager::HideShareUI() {
    SetShown(shareUI, false);
}

// From here down the handlers pass straight through to Utilities and touch no state of the screen.
void UIManager::RateApp() {
    Quillo::Utilities::RateApp();
}

void UIManager::OpenTwitterPage() {
    Quillo::Utilities::OpenTwitterPage();
}

void UIManager::OpenFacebookPage() {
    Quillo::Utilities::OpenFacebookPage();
}

void UIManager::ButtonClickSound() {
    Quillo::Utilities::ButtonClickSound();
}

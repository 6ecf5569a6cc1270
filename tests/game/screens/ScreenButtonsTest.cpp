#include <memory>
#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/frontend/SceneLayout.h"
#include "game/player/PlayerController.h"
#include "game/progress/AppInfo.h"
#include "game/progress/CoinManager.h"
#include "game/progress/ScoreManager.h"
#include "game/progress/SoundManager.h"
#include "game/screens/UIManager.h"
#include "game/sharing/ScreenshotSharer.h"
#include "game/sharing/ShareUIController.h"
#include "game/tuning/SceneTuning.h"
#include "platform/core/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/render/BlurImageEffect.h"
#include "platform/render/Image.h"
#include "platform/store/Settings.h"
#include "platform/system/RuntimePlatform.h"
#include "platform/system/System.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"
#include "tests/support/RecordingServices.h"
#include "tests/support/ScreensFixture.h"

namespace {

using engine::GameObject;
using Quillo::SoundManager;

// Counts the player's jumps.
struct JumpCounter {
    // The event is static and outlives the test, so the destructor must remove the same object and
    // method pair. Left registered, the event would call into a destroyed counter.
    JumpCounter() { PlayerController::PlayerJump.Add(this, &JumpCounter::OnJump); }
    ~JumpCounter() { PlayerController::PlayerJump.Remove(this, &JumpCounter::OnJump); }
    void OnJump() { ++jumps; }
    int jumps = 0;
};

// Keeps the addresses in the order they were asked for, so a test can compare the whole list and
// notice an extra or missing link.
struct RecordingOpener : engine::UrlOpener {
    std::vector<std::string> opened;
    void Open(const std::string& url) override { opened.push_back(url); }
};

class ScreenButtonsTest : public ScreensFixture {
protected:
    // Both platform hooks receive pointers to members of this fixture, which therefore have to
    // outlive any press that uses them.
    ScreenButtonsTest() {
        engine::GameServices::Use(&services);
        engine::System::SetUrlOpener(&opener);
    }
    // Searches below the menu container by object name. A missing button records a failure but
    // does not end the test, and the container is returned so that the reference stays valid.
    GameObject& MenuButton(const std::string& name) {
        GameObject* button = FindUnder(*Screens().menuButtons, name);
        EXPECT_NE(button, nullptr) << "no menu button " << name;
        return button != nullptr ? *button : *Screens().menuButtons;
    }
    /// Which face of each toggle shows: sound on, sound off, music on, music off.
    std::vector<bool> Faces() {
        UIManager& s = Screens();
        return {Shown(s.soundOnBtn), Shown(s.soundOffBtn), Shown(s.musicOnBtn), Shown(s.musicOffBtn)};
    }
    RecordingGameServices services;
    RecordingOpener opener;
};

TEST_F(ScreenButtonsTest, TheToggleFacesFollowThePreferencesWhileTheSettingsPanelIsOpen) {
    LoadScreens();
    Press(MenuButton(screen::names::kSettingsButton));
    ASSERT_TRUE(Shown(Screens().settingsUI));
    // Nothing is stored yet, so this also fixes the defaults: sound and music both start on.
    EXPECT_EQ(Faces(), (std::vector<bool>{true, false, true, false}));
    Press(Screens().soundOnBtn);
    EXPECT_TRUE(SoundManager::Instance()->IsMuted());
    // The two stored flags run in opposite directions: MutePreference is 1 when the sound is off,
    // while MusicPreference is 0 when the music is off. The fallback of -1 makes the check fail if
    // the key was never written.
    EXPECT_EQ(engine::Settings::GetInt("MutePreference", -1), 1) << "kept";
    EXPECT_EQ(Faces(), (std::vector<bool>{false, true, true, false}));
    Press(Screens().musicOnBtn);
    EXPECT_TRUE(SoundManager::Instance()->IsMusicOff());
    EXPECT_EQ(engine::Settings::GetInt("MusicPreference", -1), 0) << "kept";
    EXPECT_EQ(Faces(), (std::vector<bool>{false, true, false, true}));

    // Closed, the panel's faces are not refreshed.
    Screens().HideSettingsUI();
    // Turns the sound back on while the panel is hidden. The panel is then activated directly and
    // read before a frame has run, so the faces still say sound off; one frame later the first
    // pair flips to sound on.
    Screens().ToggleSound();
    RunFrames(2);
    Screens().settingsUI->SetActive(true);
    EXPECT_EQ(Faces(), (std::vector<bool>{false, true, false, true})) << "as it was left";
    RunFrames(1);
    EXPECT_EQ(Faces(), (std::vector<bool>{true, false, false, true}));

    // The off faces turn them back on; the close button leaves the start screen as it was.
    Press(Screens().soundOnBtn);
    // The sound was on again at this point, so the press before this one muted it and this one
    // undoes that through the other face. The music is still off from earlier and needs a single
    // press.
    Press(Screens().soundOffBtn);
    EXPECT_FALSE(SoundManager::Instance()->IsMuted());
    Press(Screens().musicOffBtn);
    EXPECT_FALSE(SoundManager::Instance()->IsMusicOff());
    EXPECT_EQ(Faces(), (std::vector<bool>{true, false, true, false}));
    Press(*FindUnder(*Screens().settingsUI, screen::names::kSettingsClose));
    EXPECT_FALSE(Shown(Screens().settingsUI));
    EXPECT_EQ(GameManager::Instance()->GetGameState(), GameState::Prepare);
}

TEST_F(ScreenButtonsTest, EveryScoreChangePlaysNewScoreWithoutRestartingItAndTheLabelsFollow) {
    // Stored before loading, and well above the 4 points scored here, so the best label must keep
    // showing 12 while the score label moves.
    engine::Settings::SetInt(Quillo::ScoreManager::HIGHSCORE, 12);
    LoadScreens();
    Press(Screens().playBtn);
    engine::Animator& animator = *Screens().scoreAnimator;
    // Three frames let the animation get past its first instant, which gives a time above zero to
    // compare the next change with.
    Quillo::ScoreManager::Instance()->AddScore(3);
    RunFrames(3);
    EXPECT_EQ(animator.CurrentState(), "NewScore");
    const float playing = animator.StateTime();
    EXPECT_GT(playing, 0.0f);
    Quillo::ScoreManager::Instance()->AddScore(1);
    RunFrames(1);
    // Had the second change restarted the state, one frame of playing would give less time than
    // the three frames measured before.
    EXPECT_GT(animator.StateTime(), playing) << "a second change goes on from where it is";
    EXPECT_EQ(Screens().score->Text(), "4");
    EXPECT_EQ(Screens().bestScore->Text(), "12");
    Quillo::CoinManager::Instance()->AddCoins(9);
    RunFrames(1);
    EXPECT_EQ(Screens().coinText->Text(), "9");
    // Long enough for NewScore to run out and fall back to Idle. The next change has to start from
    // there, unlike the one that arrived in the middle of playing.
    driver->RunSeconds(1.0);
    EXPECT_EQ(animator.CurrentState(), "Idle");
    Quillo::ScoreManager::Instance()->AddScore(1);
    RunFrames(1);
    EXPECT_EQ(animator.CurrentState(), "NewScore");
    EXPECT_LT(animator.StateTime(), 0.1f) << "a change after it ended starts it from its beginning";
}

TEST_F(ScreenButtonsTest, LeaderboardAndAchievementsOnlyStartTheSignInUntilItHasCompleted) {
    LoadScreens();
    Press(MenuButton(screen::names::kLeaderboardButton));
    Press(MenuButton(screen::names::kAchievementsButton));
    // One attempt to sign in for each press, and no view opened afterwards on behalf of the
    // earlier press.
    EXPECT_EQ(services.initCalls, 2);
    EXPECT_EQ(services.leaderboardViews + services.achievementViews, 0);
    // Marks the sign-in as completed without raising any event. The same buttons must now open
    // their views, and initCalls staying at 2 shows that they do not sign in again.
    services.initialized = true;
    Press(MenuButton(screen::names::kLeaderboardButton));
    Press(MenuButton(screen::names::kAchievementsButton));
    EXPECT_EQ(services.initCalls, 2);
    EXPECT_EQ(services.leaderboardViews, 1);
    EXPECT_EQ(services.achievementViews, 1);
}

TEST_F(ScreenButtonsTest, TheCharacterPanelReplacesTheMainScreenOverTheBlurredGame) {
    LoadScreens();
    // The effect sits on the main camera's object and has to be off before the panel opens, or
    // finding it enabled later would prove nothing.
    auto* blur = engine::Camera::Main()->GetGameObject().GetComponent<engine::BlurImageEffect>();
    ASSERT_NE(blur, nullptr);
    EXPECT_FALSE(blur->Enabled());
    Press(MenuButton(screen::names::kCharactersButton));
    RunFrames(2);
    EXPECT_FALSE(Shown(Screens().mainCanvas));
    ASSERT_TRUE(Shown(Screens().characterSelectionUI));
    EXPECT_TRUE(blur->Enabled());
    // Every piece of every copy, meshes included, is drawn by the panel's camera only.
    GameObject* scroller = FindUnder(*Screens().characterSelectionUI, "CharacterScroller");
    ASSERT_NE(scroller, nullptr);
    int pieces = 0;
    // Walks the tree below the scroller with an explicit stack: take one transform, check its
    // layer, push its children. The scroller itself is not part of the check.
    std::vector<engine::Transform*> open(scroller->GetTransform().Children());
    while (!open.empty()) {
        engine::Transform* next = open.back();
        open.pop_back();
        EXPECT_EQ(next->GetGameObject().Layer(), kCharacterSelectionLayer) << next->GetGameObject().Name();
        ++pieces;
        open.insert(open.end(), next->Children().begin(), next->Children().end());
    }
    // With no children under the scroller the loop would pass without checking a layer, so at
    // least one piece is required.
    EXPECT_GT(pieces, 0);
    Press(*FindUnder(*Screens().characterSelectionUI, screen::names::kCharactersBack));
    EXPECT_TRUE(Shown(Screens().mainCanvas));
    EXPECT_FALSE(Shown(Screens().characterSelectionUI));
    EXPECT_FALSE(blur->Enabled());
}

// One press, one click, whoever binds the button's action.
TEST_F(ScreenButtonsTest, EveryButtonOfTheCharacterPanelClicksOnce) {
    LoadScreens();
    Press(MenuButton(screen::names::kCharactersButton));
    RunFrames(2);
    // Held by reference, so the count read in the loop is the live one and not a copy from before
    // the presses.
    const Quillo::Sound& click = SoundManager::Instance()->button;
    GameObject& panel = *Screens().characterSelectionUI;
    int pressed = 0;
    // The back button has to come last, because it closes the panel and the buttons after it would
    // then be inactive and skipped.
    for (const char* name : {"SelectButton", "UnlockButton", "LockButton", screen::names::kCharactersRight,
                             screen::names::kCharactersLeft, screen::names::kCharactersBack}) {
        GameObject* button = FindUnder(panel, name);
        ASSERT_NE(button, nullptr) << name;
        // Select, Unlock and Lock depend on the state of the character in view, so those not
        // offered are passed over and not counted.
        if (!button->ActiveInHierarchy()) {
            continue;
        }
        // Waits for the previous click to finish. Starting from 0, a count of 1 means a single
        // play, while an action bound twice would give 2.
        ASSERT_TRUE(RunUntil([&] { return click.simultaneousPlayCount == 0; }, 120));
        ASSERT_TRUE(Press(*button));
        EXPECT_EQ(click.simultaneousPlayCount, 1) << name;
        ++pressed;
    }
    // One character button, two chevrons and one back button make 4. The minimum keeps the test
    // from passing when the buttons were skipped as inactive.
    EXPECT_GE(pressed, 4) << "one of the character's buttons, both chevrons and the back button";
}

TEST_F(ScreenButtonsTest, TheShareScreenGetsTheCapturesOnlyWhileSharingIsOn) {
    LoadScreens();
    Quillo::ScreenshotSharer& sharer = *Quillo::ScreenshotSharer::Instance();
    EXPECT_FALSE(sharer.disableSharing) << "sharing is on by default";
    // A capture is available but sharing is off: the screen must stay hidden, and the picture must
    // not reach its controller either.
    sharer.disableSharing = true;
    auto picture = std::make_shared<engine::Image>();
    sharer.CapturedScreenshot = picture;
    Screens().ShowShareUI();
    EXPECT_FALSE(Shown(Screens().shareUI));
    EXPECT_EQ(Screens().shareUIController->ImgTex, nullptr);

    sharer.disableSharing = false;
    Screens().ShowShareUI();
    EXPECT_TRUE(Shown(Screens().shareUI));
    // Compares pointers, so the controller must hold the very image that was captured and not an
    // equal one. No clip was recorded, hence the null clip below.
    EXPECT_EQ(Screens().shareUIController->ImgTex, picture);
    EXPECT_EQ(Screens().shareUIController->AnimClip, nullptr);
    Screens().HideShareUI();
    EXPECT_FALSE(Shown(Screens().shareUI));
}

TEST_F(ScreenButtonsTest, TheRateAndSocialButtonsOpenTheGamesLinks) {
    LoadScreens();
    // The store link depends on the platform, so it is set before the rate button is pressed; on
    // Android that button opens PLAYSTORE_LINK.
    engine::System::SetPlatformOverride(engine::RuntimePlatform::Android);
    Press(MenuButton(screen::names::kRateButton));
    Press(MenuButton(screen::names::kTwitterButton));
    Press(MenuButton(screen::names::kFacebookButton));
    const AppInfo& info = *AppInfo::Instance();
    EXPECT_EQ(opener.opened,
              (std::vector<std::string>{info.PLAYSTORE_LINK, info.TWITTER_LINK, info.FACEBOOK_LINK}));
    EXPECT_GT(SoundManager::Instance()->button.simultaneousPlayCount, 0) << "the click sound";
}

TEST_F(ScreenButtonsTest, APressTakenByTheInterfaceNeverMakesThePlayerJump) {
    // Created before the screens load, so a jump caused by the press on play would be counted too.
    JumpCounter counter;
    LoadScreens();
    Press(Screens().playBtn);
    // Waits until the player stands, so that the zero below cannot be put down to a player who was
    // still in the air.
    ASSERT_TRUE(RunUntil([] { return PlayerController::Instance()->IsGrounded(); }, 60));
    EXPECT_EQ(counter.jumps, 0) << "the press on play started the run and nothing else";

    Screens().ShowSettingsUI();
    RunFrames(1);
    Press(*Screens().soundOnBtn);  // over the middle of the screen, where a tap would jump
    EXPECT_EQ(counter.jumps, 0);
    Screens().HideSettingsUI();
    RunFrames(1);
    // Brings the widget positions up to date after the panel was hidden. The hit test must find
    // nothing here, or the tap that follows would go to a widget and the expected jump would not
    // come.
    ui->Layout();
    ASSERT_EQ(ui->HitTest({270.0f, 480.0f}), nullptr);
    Pointer(engine::InputEvent::Type::PointerDown, {270.0f, 480.0f});
    Pointer(engine::InputEvent::Type::PointerUp, {270.0f, 480.0f});
    EXPECT_EQ(counter.jumps, 1) << "a press on empty canvas is a tap of the game";
}

TEST_F(ScreenButtonsTest, APressOnTheExitPromptDuringARunIsNotAJumpAndTheSameTapOnTheGameIs) {
    LoadScreens();
    Press(Screens().playBtn);
    ASSERT_EQ(GameManager::Instance()->GetGameState(), GameState::Playing);
    // Subscribed after the run has started, so it counts what happens around the prompt and
    // nothing before it.
    JumpCounter counter;
    // Press and release of the back key go into separate frames, and two more frames give the
    // prompt time to appear.
    runtime->QueueInput({engine::InputEvent::Type::Back, 0.0f, 0.0f});
    RunFrames(1);
    runtime->QueueInput({engine::InputEvent::Type::BackUp, 0.0f, 0.0f});
    RunFrames(2);
    GameObject* no = runtime->Find("AlertButton1");
    ASSERT_NE(no, nullptr);
    ASSERT_TRUE(no->ActiveInHierarchy());
    // Read while the prompt is still open. The later tap uses the same point, so the two differ in
    // nothing but what lies over it.
    const engine::Vector2 at = no->GetComponent<engine::UiRect>()->ScreenCenter();
    ASSERT_TRUE(Press(*no));
    RunFrames(2);
    EXPECT_FALSE(no->ActiveInHierarchy()) << "No closes the prompt";
    EXPECT_EQ(counter.jumps, 0) << "the press was the prompt's";
    EXPECT_EQ(GameManager::Instance()->GetGameState(), GameState::Playing);
    // The same spot with nothing over it is a tap on the game.
    Pointer(engine::InputEvent::Type::PointerDown, at);
    Pointer(engine::InputEvent::Type::PointerUp, at);
    RunFrames(2);
    EXPECT_EQ(counter.jumps, 1);
}

TEST_F(ScreenButtonsTest, ATapOnTheStartScreenOutsideItsButtonsStartsNothing) {
    LoadScreens();
    RunFrames(2);
    // Beside the daily run's button, between the offers and the menu columns: no widget takes it, and
    // only the play button starts a run.
    const float x = static_cast<float>(runtime->ScreenWidth()) * 0.1f;
    const float y = static_cast<float>(runtime->ScreenHeight()) * 0.47f;
    // If a layout change ever puts a widget here, the test stops at this line and does not go on
    // with taps that no longer land on an empty spot.
    ASSERT_EQ(ui->HitTest({x, y}), nullptr);
    JumpCounter counter;
    // Three taps with 19 frames after each, 57 in all, also leave time for a start or a jump that
    // comes with a delay.
    for (int i = 0; i < 3; ++i) {
        Pointer(engine::InputEvent::Type::PointerDown, {x, y});
        Pointer(engine::InputEvent::Type::PointerUp, {x, y});
        RunFrames(19);
    }
    EXPECT_EQ(GameManager::Instance()->GetGameState(), GameState::Prepare);
    EXPECT_EQ(counter.jumps, 0);
    EXPECT_TRUE(Shown(Screens().playBtn));
}

}  // namespace

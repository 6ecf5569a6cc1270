/*
 * Loads the real scene, presses its widgets or queues raw input, and then checks which objects are
 * active, what the labels say and how game state, coins and jumps have changed. The fixture looks
 * the UIManager up afresh on each call, because a restart replaces the scene and everything in it.
 * Tests of the game-over screen follow one order: PressPlay, LandOnceThenDie, then a wait in game
 * time until the screen is up. The parameterised tests at the end repeat geometry checks at
 * several screen sizes, one of them by projecting mesh vertices to pixels.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/CharacterScroller.h"
#include "game/flow/GameManager.h"
#include "game/frontend/SceneLayout.h"
#include "game/player/PlayerController.h"
#include "game/progress/CoinManager.h"
#include "game/progress/DailyRewardController.h"
#include "game/progress/ScoreManager.h"
#include "game/progress/SoundManager.h"
#include "game/screens/RewardUIController.h"
#include "game/screens/UIManager.h"
#include "game/tuning/SceneTuning.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/render/BlurImageEffect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Settings.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"
#include "tests/support/GameFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;

// The screens of the real scene, driven by presses on their widgets.
class ScreensTest : public GameFixture {
protected:
    // Two frames pass after the load, before a test reads or presses anything.
    void SetUp() override {
        LoadScene();
        RunFrames(2);
    }

    // Searches the current scene each time instead of keeping a pointer: after a restart the old
    // manager is gone, and a stored reference would dangle.
    UIManager& Screens() {
        for (GameObject* object : runtime->SceneObjects()) {
            if (auto* manager = object->GetComponent<UIManager>()) {
                return *manager;
            }
        }
        ADD_FAILURE() << "no UIManager in the scene";
        // The function has to return a reference, so a failed search hands back an empty manager
        // that outlives the call. The failure above is non-fatal, so the test is marked failed but
        // keeps running.
        static UIManager none;
        return none;
    }
    // The result belongs to the current scene, so look it up again after a restart.
    GameObject* MenuButton(const char* name) { return FindUnder(Screens().menuButtons.Get(), name); }
    // An empty reference counts as hidden; the null test has to come first because the call needs
    // an object.
    static bool Shown(const Ref<GameObject>& object) { return object && object->ActiveInHierarchy(); }
    GameState State() { return GameManager::Instance()->GetGameState(); }
    // The object that takes a press belongs to the reward popup (its dim or a blocker of it).
    bool InPopup(GameObject* hit) {
        // Climbs from the object hit towards the root. The popup itself counts as well as its
        // descendants, and a press that hit nothing skips the loop and gives false.
        for (engine::Transform* at = hit != nullptr ? &hit->GetTransform() : nullptr; at != nullptr;
             at = at->Parent()) {
            if (&at->GetGameObject() == Screens().rewardUI.Get()) {
                return true;
            }
        }
        return false;
    }

    // Returns void because gtest's fatal ASSERT macros contain a plain return. They leave this
    // helper only, not the test that called it.
    void PressPlay() {
        ASSERT_TRUE(Press(*Screens().playBtn));
        ASSERT_EQ(State(), GameState::Playing);
    }
    // Lands once (so the run beats the best of 0), then lets the next slider knock the player off.
    void LandOnceThenDie() {
        ASSERT_TRUE(JumpOnto(0.0f));
        ASSERT_TRUE(WaitForOutcome());
        ASSERT_TRUE(RunUntil([&] { return State() == GameState::GameOver; }, 1200));
    }
    // Waits on game time, not on the wall clock. The target is fixed once at the call, so the wait
    // can end slightly past it, and successive calls add up.
    void RunSeconds(double seconds) {
        const double until = runtime->GameTime() + seconds;
        RunUntil([&] { return runtime->GameTime() >= until; }, 100000);
    }
};

// Which widgets are shown: at scene start, at once on Playing, 0.9 s after GameOver (nothing new yet)
// and 1.0 s after it (the game-over screen, in one step).
struct LayoutRow {
    const char* widget;
    // A pointer to member names the field, not an object, so one row can be applied to whichever
    // UIManager is current.
    Ref<GameObject> UIManager::*field;
    bool start;
    bool playing;
    bool gameOver;
};

// One table serves four checks. The playing column is used twice, because the widgets shown during
// the run must still be the ones shown 0.9 s after it ended.
TEST_F(ScreensTest, TheLayoutTableAtSceneStartOnPlayingAndAfterGameOver) {
    const std::vector<LayoutRow> table = {
        {"mainCanvas", &UIManager::mainCanvas, true, true, true},
        {"characterSelectionUI", &UIManager::characterSelectionUI, false, false, false},
        {"header", &UIManager::header, true, true, true},
        {"title", &UIManager::title, true, false, false},
        {"newBestScore", &UIManager::newBestScore, false, false, true},
        {"playBtn", &UIManager::playBtn, true, false, false},
        {"restartBtn", &UIManager::restartBtn, false, false, true},
        {"menuButtons", &UIManager::menuButtons, true, false, true},
        // A first launch: the reward is due; the sample ad is still loading at scene start.
        {"dailyRewardBtn", &UIManager::dailyRewardBtn, true, false, true},
        {"watchRewardedAdBtn", &UIManager::watchRewardedAdBtn, false, false, true},
        {"settingsUI", &UIManager::settingsUI, false, false, false},
        {"rewardUI", &UIManager::rewardUI, false, false, false},
        {"shareUI", &UIManager::shareUI, false, false, true},
        {"leaderboardBtn", &UIManager::leaderboardBtn, true, false, true},
    };
    // The row's field picks the widget and the column argument picks the expected value: for the
    // "title" row and &LayoutRow::playing, Shown(Screens().title) is compared with false. The
    // message names the widget and the phase, since the failing line is the same for the whole
    // table.
    const auto check = [&](const char* phase, bool LayoutRow::*column) {
        for (const LayoutRow& row : table) {
            EXPECT_EQ(Shown(Screens().*row.field), row.*column) << row.widget << " " << phase;
        }
    };
    // The score is held as a component rather than as a GameObject reference, so it can't be a row
    // of the table and is checked on its own.
    const auto score = [&] { return Screens().score->GetGameObject().ActiveInHierarchy(); };
    check("at scene start", &LayoutRow::start);
    EXPECT_FALSE(score());

    PressPlay();
    check("on Playing", &LayoutRow::playing);
    EXPECT_TRUE(score());

    LandOnceThenDie();
    RunSeconds(0.9);
    check("0.9 s after GameOver", &LayoutRow::playing);
    // 0.9 s and 0.15 s make at least 1.05 s, just past the 1.0 s at which the game-over screen
    // appears.
    RunSeconds(0.15);
    check("1.0 s after GameOver", &LayoutRow::gameOver);
    EXPECT_TRUE(score());
    // The labels are compared with what ScoreManager holds, so the test doesn't depend on how many
    // points the landing gave.
    EXPECT_EQ(Screens().score->Text(), std::to_string(Quillo::ScoreManager::Instance()->Score()));
    EXPECT_EQ(Screens().bestScore->Text(), std::to_string(Quillo::ScoreManager::Instance()->HighScore()));
}

// Restart must lead straight into a running game: state Playing, score visible, and none of the
// start screen's widgets, although the scene has been loaded again.
TEST_F(ScreensTest, RestartStartsTheNextRunAtOnceWithoutTheFirstRunOffers) {
    PressPlay();
    LandOnceThenDie();
    RunSeconds(1.1);
    // A handle on the manager of the scene that is about to go. It turns false once that object is
    // destroyed, which is how the reload is detected below.
    const Ref<UIManager> first(&Screens());
    ASSERT_TRUE(Press(*Screens().restartBtn));
    RunSeconds(0.3);
    ASSERT_FALSE(first) << "the scene was not reloaded";
    EXPECT_EQ(State(), GameState::Playing);
    EXPECT_TRUE(Screens().score->GetGameObject().ActiveInHierarchy());
    // Screens() now finds the new scene's manager, so these are the new widgets. The name in the
    // message is read only when the check fails, and then the widget was shown, so the reference
    // can't be empty.
    for (const Ref<GameObject>& hidden : {Screens().title, Screens().playBtn, Screens().menuButtons,
                                          Screens().dailyRewardBtn, Screens().watchRewardedAdBtn}) {
        EXPECT_FALSE(Shown(hidden)) << hidden->Name();
    }
}

// While the popup is open, during the count-up and after it, a press aimed at the restart button
// must reach the popup. Only after Collect has closed it may the same button reload the scene.
// Coins are compared with the balance before the press, so a second credit would show.
TEST_F(ScreensTest, TheDailyRewardIsCreditedOnceEvenWhenRestartIsPressedDuringTheCountUp) {
    PressPlay();
    LandOnceThenDie();
    RunSeconds(1.1);
    // Stays true as long as the scene survives; the last line of the test expects it to be empty
    // after the real restart.
    const Ref<UIManager> screens(&Screens());
    auto* popup = Screens().rewardUI->GetComponent<Quillo::RewardUIController>();
    // Read before the reward button is pressed, so that the later difference holds the whole
    // credit and nothing earned during the run.
    const int before = Quillo::CoinManager::Instance()->Coins();
    ASSERT_TRUE(Press(*Screens().dailyRewardBtn));
    ASSERT_TRUE(Shown(Screens().rewardUI));
    ASSERT_TRUE(popup->isRewarding);
    // The restart button lies under the popup: a press there is the popup's, not the button's.
    auto* restart = Screens().restartBtn->GetComponent<engine::UiButton>();
    const engine::Vector2 at = Screens().restartBtn->GetComponent<engine::UiRect>()->ScreenCenter();
    // Sends raw pointer events to a fixed point, so the hit test decides who receives them. The
    // point was taken once, from the restart button's centre.
    const auto pressRestart = [&] {
        runtime->QueueInput({engine::InputEvent::Type::PointerDown, at.x, at.y});
        RunFrames(1);
        runtime->QueueInput({engine::InputEvent::Type::PointerUp, at.x, at.y});
        // The restart test finds the old scene gone 0.3 s after its press, so half a second is
        // enough for an unwanted reload to show.
        RunSeconds(0.5);
    };
    RunSeconds(2.3);
    EXPECT_TRUE(InPopup(ui->HitTest(at)));
    pressRestart();
    // Two separate proofs: the button counted no click, and the scene's manager is still alive.
    EXPECT_EQ(restart->ClickCount(), 0);
    ASSERT_TRUE(screens) << "restart reloaded the scene in the middle of the reward";
    ASSERT_TRUE(RunUntil([&] { return !popup->isRewarding; }, 1200));
    // Still covered by the popup until it is closed.
    EXPECT_TRUE(InPopup(ui->HitTest(at)));
    pressRestart();
    EXPECT_EQ(restart->ClickCount(), 0);
    const int reward = Quillo::CoinManager::Instance()->Coins() - before;
    // The amount varies, so its range and step are checked: 20, 25, 30 and so on up to 50.
    EXPECT_GE(reward, 20);
    EXPECT_LE(reward, 50);
    EXPECT_EQ(reward % 5, 0);
    EXPECT_EQ(Screens().rewardUI->GetComponent<Quillo::RewardUIController>()->rewardText->Text(),
              std::to_string(reward));
    EXPECT_FALSE(Quillo::DailyRewardController::Instance()->CanRewardNow());

    ASSERT_TRUE(Press(*FindUnder(Screens().rewardUI.Get(), screen::names::kCollectButton)));
    EXPECT_FALSE(Shown(Screens().rewardUI));
    // Collect closes the popup and adds nothing. If the reward was 35, the balance was already 35
    // higher before this press and must still be exactly 35 higher after it.
    EXPECT_EQ(Quillo::CoinManager::Instance()->Coins() - before, reward);
    ASSERT_TRUE(Press(*Screens().restartBtn));
    RunSeconds(0.3);
    EXPECT_FALSE(screens);
}

// Each setting has two button objects, one per state, and pressing the visible one swaps them.
// Both settings are switched off and on again, with the stored value checked in the off state.
TEST_F(ScreensTest, TheSettingsTogglesFlipTheirFacesAndAreKept) {
    ASSERT_TRUE(Press(*MenuButton(screen::names::kSettingsButton)));
    ASSERT_TRUE(Shown(Screens().settingsUI));
    struct Toggle {
        Ref<GameObject> UIManager::*on;
        Ref<GameObject> UIManager::*off;
        const char* key;
        // The two keys store opposite senses: switching sound off writes 1 to the mute key, while
        // switching music off writes 0 to the music key.
        int offValue;
    };
    for (const Toggle& toggle :
         {Toggle{&UIManager::soundOnBtn, &UIManager::soundOffBtn, "MutePreference", 1},
          Toggle{&UIManager::musicOnBtn, &UIManager::musicOffBtn, "MusicPreference", 0}}) {
        SCOPED_TRACE(toggle.key);
        EXPECT_TRUE(Shown(Screens().*toggle.on));
        EXPECT_FALSE(Shown(Screens().*toggle.off));
        ASSERT_TRUE(Press(*(Screens().*toggle.on)));
        RunFrames(1);
        EXPECT_FALSE(Shown(Screens().*toggle.on));
        EXPECT_TRUE(Shown(Screens().*toggle.off));
        // The default of -1 matches neither off value, so a key that was never written fails the
        // check instead of passing as 0.
        EXPECT_EQ(engine::Settings::GetInt(toggle.key, -1), toggle.offValue);
        ASSERT_TRUE(Press(*(Screens().*toggle.off)));
        RunFrames(1);
        EXPECT_TRUE(Shown(Screens().*toggle.on));
    }
    ASSERT_TRUE(Press(*FindUnder(Screens().settingsUI.Get(), screen::names::kSettingsClose)));
    EXPECT_FALSE(Shown(Screens().settingsUI));
    // Opening and closing the settings must not have started a run.
    EXPECT_EQ(State(), GameState::Prepare);
}

TEST_F(ScreensTest, TheCharacterPanelShowsItsCarouselOnItsOwnLayerOverTheBlurredGame) {
    // Fetched before the panel opens and kept, so the same effect is seen switched on with the
    // panel and off again after Back.
    auto* blur = engine::Camera::Main()->GetGameObject().GetComponent<engine::BlurImageEffect>();
    ASSERT_TRUE(Press(*MenuButton(screen::names::kCharactersButton)));
    RunFrames(2);
    EXPECT_FALSE(Shown(Screens().mainCanvas));
    ASSERT_TRUE(Shown(Screens().characterSelectionUI));
    EXPECT_TRUE(blur->Enabled());
    // Every piece of every copy, meshes included, is drawn by the panel's camera only.
    GameObject* scroller = FindUnder(Screens().characterSelectionUI.Get(), "CharacterScroller");
    ASSERT_NE(scroller, nullptr);
    int pieces = 0;
    // Walks the tree with an explicit stack, starting from the scroller's children, so the
    // scroller's own layer isn't checked.
    std::vector<engine::Transform*> open(scroller->GetTransform().Children());
    while (!open.empty()) {
        engine::Transform* next = open.back();
        open.pop_back();
        EXPECT_EQ(next->GetGameObject().Layer(), kCharacterSelectionLayer) << next->GetGameObject().Name();
        ++pieces;
        // The two iterators come from separate calls, so Children() has to return a reference to
        // one container. The object was popped before its children are pushed, so it is visited
        // once.
        open.insert(open.end(), next->Children().begin(), next->Children().end());
    }
    // Without this, a carousel with no copies would pass, since the loop would have checked
    // nothing.
    EXPECT_GT(pieces, 0);
    ASSERT_TRUE(Press(*FindUnder(Screens().characterSelectionUI.Get(), screen::names::kCharactersBack)));
    EXPECT_TRUE(Shown(Screens().mainCanvas));
    EXPECT_FALSE(Shown(Screens().characterSelectionUI));
    EXPECT_FALSE(blur->Enabled());
}

TEST_F(ScreensTest, TheCharacterPanelNamesTheCentredCharacter) {
    ASSERT_TRUE(Press(*MenuButton(screen::names::kCharactersButton)));
    RunFrames(2);
    GameObject* name = FindUnder(Screens().characterSelectionUI.Get(), "CharacterName");
    ASSERT_NE(name, nullptr);
    auto* label = name->GetComponentInChildren<engine::UiLabel>();
    ASSERT_NE(label, nullptr);
    CharacterScroller* scroller = CharacterScroller::Instance();
    ASSERT_NE(scroller, nullptr);
    // The loop below reads entries 0 and 1.
    ASSERT_GE(scroller->listCharacter.size(), 2u);
    for (const std::size_t index : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(index);
        // Sets the centred character directly instead of pressing a chevron, so that only the
        // label's following of this field is under test. One frame must be enough for it to
        // update.
        scroller->currentCharacter = scroller->listCharacter[index].Get();
        RunFrames(1);
        const std::string expected = scroller->listCharacter[index]->GetComponent<Character>()->characterName;
        // An unnamed character would otherwise match a blank label.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(label->Text(), expected);
    }
}

// Counts the player's jumps.
struct JumpCounter {
    // Counting starts here, so a counter made after PressPlay ignores what came before it.
    JumpCounter() { PlayerController::PlayerJump.Add(this, &JumpCounter::OnJump); }
    // PlayerJump is a static event that outlives this object. Without the removal, a jump in a
    // later test would call into a destroyed counter.
    ~JumpCounter() { PlayerController::PlayerJump.Remove(this, &JumpCounter::OnJump); }
    void OnJump() { ++jumps; }
    int jumps = 0;
};

// The same point is pressed twice, first with the exit prompt over it and then without. The first
// press must only close the prompt; the second must make the player jump.
TEST_F(ScreensTest, APressOnTheExitPromptDuringARunIsNotAJumpAndTheSameTapOnTheGameIs) {
    PressPlay();
    JumpCounter counter;
    runtime->QueueInput({engine::InputEvent::Type::Back, 0.0f, 0.0f});
    RunFrames(1);
    runtime->QueueInput({engine::InputEvent::Type::BackUp, 0.0f, 0.0f});
    RunFrames(2);
    GameObject* no = runtime->Find("AlertButton1");
    ASSERT_NE(no, nullptr);
    ASSERT_TRUE(no->ActiveInHierarchy());
    // Measured while the prompt is open, because the second tap has to land on exactly this spot
    // after it has closed.
    const engine::Vector2 at = no->GetComponent<engine::UiRect>()->ScreenCenter();
    ASSERT_TRUE(Press(*no));
    RunFrames(2);
    EXPECT_FALSE(no->ActiveInHierarchy()) << "No closes the prompt";
    EXPECT_EQ(counter.jumps, 0) << "the press was the prompt's";
    EXPECT_EQ(State(), GameState::Playing);
    // The same spot with nothing over it is a tap on the game.
    runtime->QueueInput({engine::InputEvent::Type::PointerDown, at.x, at.y});
    RunFrames(1);
    runtime->QueueInput({engine::InputEvent::Type::PointerUp, at.x, at.y});
    RunFrames(3);
    // The counter was never reset, so a total of 1 means that the second tap alone was a jump.
    EXPECT_EQ(counter.jumps, 1);
}

TEST_F(ScreensTest, ATapOnTheStartScreenOutsideItsButtonsStartsNothing) {
    // Beside the daily run's button, between the offers and the menu columns: no widget takes it, and
    // only the play button starts a run.
    const float x = static_cast<float>(runtime->ScreenWidth()) * 0.1f;
    const float y = static_cast<float>(runtime->ScreenHeight()) * 0.47f;
    // Guards the chosen point: if a layout change puts a widget there, the test stops here instead
    // of pressing that widget.
    ASSERT_EQ(ui->HitTest({x, y}), nullptr);
    JumpCounter counter;
    for (int i = 0; i < 3; ++i) {
        runtime->QueueInput({engine::InputEvent::Type::PointerDown, x, y});
        RunFrames(1);
        runtime->QueueInput({engine::InputEvent::Type::PointerUp, x, y});
        // Twenty frames between taps leave room for a delayed start to show. Three taps also cover
        // a reaction that needs more than one.
        RunFrames(20);
    }
    EXPECT_EQ(State(), GameState::Prepare);
    EXPECT_EQ(counter.jumps, 0);
    EXPECT_TRUE(Shown(Screens().playBtn));
}

TEST_F(ScreensTest, TheTapHintShowsFromTheStartOfARunUntilTheFirstJump) {
    GameObject* hint = runtime->Find("TapHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->ActiveInHierarchy()) << "not on the start screen";
    PressPlay();
    RunFrames(1);
    EXPECT_TRUE(hint->ActiveInHierarchy());
    // Shows that the tap below really was a jump; without that, a hint that vanished for another
    // reason would pass.
    JumpCounter counter;
    Tap();
    RunFrames(3);
    ASSERT_EQ(counter.jumps, 1);
    EXPECT_FALSE(hint->ActiveInHierarchy());
}

// Screen sizes a player meets: two phone sizes at 16:9, a tall phone (390 x 844 at ratio 3) and a landscape
// desktop window.
class ScreenSizesTest : public ScreensTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        // The size has to be set before the base class loads the scene, so that the scene's first
        // frames already run at the size under test.
        runtime->SetScreenSize(GetParam().first, GetParam().second);
        ScreensTest::SetUp();
    }
};

TEST_P(ScreenSizesTest, EveryButtonOfTheStartAndGameOverScreensIsWholeOnScreenAndApart) {
    // Run once per screen. It collects the rectangles of the active buttons, then tests each for
    // bounds and thumb size and each pair for overlap, and finally measures the captions.
    const auto check = [&](const char* phase) {
        std::vector<std::pair<std::string, engine::Rect>> buttons;
        for (GameObject* object : runtime->SceneObjects()) {
            if (object->GetComponent<engine::UiButton>() != nullptr && object->ActiveInHierarchy()) {
                buttons.emplace_back(object->Name(), object->GetComponent<engine::UiRect>()->ScreenRect());
            }
        }
        // A floor on the count, so that a screen with its buttons missing can't pass by having
        // nothing to check.
        ASSERT_GE(buttons.size(), 8u) << phase;
        const float w = static_cast<float>(runtime->ScreenWidth());
        const float h = static_cast<float>(runtime->ScreenHeight());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const engine::Rect& a = buttons[i].second;
            EXPECT_TRUE(a.x >= 0.0f && a.y >= 0.0f && a.x + a.width <= w && a.y + a.height <= h)
                << buttons[i].first << " " << phase;
            // A thumb needs about 7 mm: at least 44 points of a 375-point-wide phone.
            EXPECT_GE(std::min(a.width, a.height), 44.0f / 375.0f * std::min(w, h * 9.0f / 16.0f))
                << buttons[i].first << " " << phase << " " << a.width << "x" << a.height;
            // Starting at i + 1 tests each pair once and never a button against itself.
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                const engine::Rect& b = buttons[j].second;
                // Two rectangles are apart if one ends before the other starts on either axis.
                // Touching edges count as apart: one ending at x = 100 and one starting there
                // pass.
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                                   b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << buttons[i].first << " overlaps " << buttons[j].first << " " << phase;
            }
        }
        // Every caption fits the width it is given.
        for (GameObject* object : runtime->SceneObjects()) {
            auto* label = object->GetComponent<engine::UiLabel>();
            // Labels that wrap may break into more lines, so only single-line captions are held to
            // their width. Half a unit of tolerance absorbs rounding.
            if (label != nullptr && object->ActiveInHierarchy() && !label->wrap) {
                const float width = object->GetComponent<engine::UiRect>()->LaidOutSize().x;
                EXPECT_LE(label->PreferredSize(width).x, width + 0.5f)
                    << object->GetTransform().Parent()->GetGameObject().Name() << " '" << label->Text()
                    << "' " << phase;
            }
        }
    };
    check("start screen");
    PressPlay();
    LandOnceThenDie();
    RunSeconds(1.1);
    check("game-over screen");
}

// The screen's pixels that the centred copy covers, as drawn by the carousel's camera: the box of its
// meshes' vertices, so it holds whichever way the copy has turned.
engine::Rect DrawnBox(GameObject& copy, const engine::Camera& camera, float width, float height) {
    const glm::mat4 toClip = camera.ProjectionMatrix(width / height) * camera.ViewMatrix();
    // The box starts inside out, so that the first vertex on screen sets all four sides. With no
    // vertices the size comes out negative.
    float left = width;
    float top = height;
    float right = 0.0f;
    float bottom = 0.0f;
    for (const engine::MeshRenderer* renderer : copy.GetComponentsInChildren<engine::MeshRenderer>(false)) {
        const glm::mat4 model = toClip * renderer->GetTransform().LocalToWorldMatrix();
        for (const glm::vec3& position : renderer->mesh->positions) {
            const glm::vec4 clip = model * glm::vec4(position, 1.0f);
            // The division by w gives -1 to 1 across the view, mapped here to 0 to width: at a
            // width of 540, 0 becomes 270. The vertex must lie in front of the camera for this to
            // hold.
            const float x = (clip.x / clip.w * 0.5f + 0.5f) * width;
            // Screen y grows downwards, so the sign is flipped: at a height of 960, 0.5 becomes
            // (0.5 - 0.25) * 960 = 240.
            const float y = (0.5f - clip.y / clip.w * 0.5f) * height;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return {left, top, right - left, bottom - top};
}

TEST_P(ScreenSizesTest, ALockedCharactersPriceStandsClearOfItsSilhouetteAndReadsWell) {
    ASSERT_TRUE(Press(*MenuButton(screen::names::kCharactersButton)));
    RunFrames(2);
    GameObject* panel = Screens().characterSelectionUI.Get();
    GameObject* price = FindUnder(panel, "Price");
    GameObject* priceText = FindUnder(panel, "PriceText");
    GameObject* lock = FindUnder(panel, "LockButton");
    GameObject* cameraObject = FindUnder(panel, "CharacterSelectionCamera");
    ASSERT_TRUE(price != nullptr && priceText != nullptr && lock != nullptr && cameraObject != nullptr);
    const auto& camera = *cameraObject->GetComponent<engine::Camera>();
    const float w = static_cast<float>(runtime->ScreenWidth());
    const float h = static_cast<float>(runtime->ScreenHeight());
    CharacterScroller* scroller = CharacterScroller::Instance();
    ASSERT_NE(scroller, nullptr);
    GameObject* next = FindUnder(panel, screen::names::kCharactersRight);
    ASSERT_NE(next, nullptr);
    int checked = 0;
    // From the first character to the last by the chevron, each brought forward, grown and turning.
    for (std::size_t step = 0; step < scroller->listCharacter.size(); ++step) {
        // The first pass measures the character the panel opened on; each later pass moves on by
        // one.
        if (step > 0) {
            ASSERT_TRUE(Press(*next));
        }
        RunFrames(90);
        GameObject& copy = *scroller->currentCharacter;
        SCOPED_TRACE(copy.GetComponent<Character>()->characterName);
        // An inactive price marks a character that isn't locked, so there is nothing to measure.
        if (!priceText->ActiveInHierarchy()) {
            continue;
        }
        ++checked;
        const engine::Rect row = price->GetComponent<engine::UiRect>()->ScreenRect();
        const engine::Rect button = lock->GetComponent<engine::UiRect>()->ScreenRect();
        float lowest = 0.0f;
        // Fifteen samples, four frames apart, follow the turning copy. The largest bottom edge is
        // kept, because the silhouette's lowest point changes with the angle.
        for (int frame = 0; frame < 60; frame += 4) {
            const engine::Rect drawn = DrawnBox(copy, camera, w, h);
            lowest = std::max(lowest, drawn.y + drawn.height);
            RunFrames(4);
        }
        // Clear of the silhouette by a margin, and of the button under it.
        EXPECT_LE(lowest + 0.01f * h, row.y)
            << "the silhouette reaches " << lowest << ", the price starts at " << row.y << " of " << h;
        EXPECT_LE(row.y + row.height, button.y);
        EXPECT_GE(row.y, 0.0f);
        EXPECT_LE(button.y + button.height, h);
        // Legible: at least 6% of the column's width (65 of its 1080 units).
        const float column = std::min(w, h * 9.0f / 16.0f);
        // Screen pixels per layout unit, needed because the font size is in layout units. In a
        // 540-pixel column with a scale of 0.5, the 6% limit is 32.4 pixels, or a font size of
        // 64.8.
        const float scale = row.width / price->GetComponent<engine::UiRect>()->LaidOutSize().x;
        EXPECT_GE(priceText->GetComponent<engine::UiLabel>()->fontSize * scale, 0.06f * column);
    }
    EXPECT_GT(checked, 0) << "no character was locked";
}

// Runs both parameterised tests at four sizes. The lambda turns each pair into a readable suffix
// such as 540x960.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenSizesTest,
                         ::testing::Values(std::make_pair(540, 960), std::make_pair(1080, 1920),
                                           std::make_pair(1170, 2532), std::make_pair(1280, 720)),
                         [](const auto& test) {
                             return std::to_string(test.param.first) + "x" +
                                    std::to_string(test.param.second);
                         });

}  // namespace

#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/screens/UIManager.h"
#include "game/services/HapticFeedback.h"
#include "platform/core/GameObject.h"
#include "platform/services/Haptics.h"
#include "platform/store/Settings.h"
#include "tests/support/GameFixture.h"

namespace {

using Quillo::HapticFeedback;

struct RecordingHaptics final : engine::Haptics {
    std::vector<std::vector<int>> played;
    void Vibrate(const std::vector<int>& pattern) override { played.push_back(pattern); }
};

class HapticFeedbackTest : public GameFixture {
protected:
    HapticFeedbackTest() { engine::Haptics::Use(&haptics); }

    // Searches the scene's objects anew on each call, because the manager belongs to the scene and
    // is a different one after a reload. It throws when there is none, as there is no reference to
    // return.
    UIManager& Screens() {
        for (engine::GameObject* object : runtime->SceneObjects()) {
            if (auto* manager = object->GetComponent<UIManager>()) {
                return *manager;
            }
        }
        throw std::runtime_error("no UIManager");
    }

    /// Flips the switch by pressing its shown face in the settings panel, as a finger does.
    void PressVibrationSwitch() {
        UIManager& screens = Screens();
        screens.ShowSettingsUI();
        RunFrames(2);
        // The face is chosen by the current state: the on face while vibration is on, the off face
        // otherwise. The frames run before this let the open panel bring up the right one.
        engine::GameObject* face =
            HapticFeedback::IsOn() ? screens.vibrationOnBtn.Get() : screens.vibrationOffBtn.Get();
        ASSERT_NE(face, nullptr);
        ASSERT_TRUE(Press(*face));
        screens.HideSettingsUI();
        RunFrames(2);
    }

    RecordingHaptics haptics;
};

// A run with a landing on a block's middle, one off it, and the fall: each its own pattern, in order.
TEST_F(HapticFeedbackTest, ALandingABonusLandingAndDeathEachVibrateTheirOwnWay) {
    LoadScene();
    ASSERT_TRUE(HapticFeedback::IsOn()) << "on by default";
    StartRun();
    // An offset of 0 hits the middle and gives the bonus pattern; the 0.08 of the next jump is off
    // the middle and gives the plain one. With no further jump the player then falls.
    ASSERT_TRUE(JumpOnto(0.0f));
    ASSERT_TRUE(WaitForOutcome());
    RunFrames(3);
    ASSERT_TRUE(JumpOnto(0.08f));
    ASSERT_TRUE(WaitForOutcome());
    RunFrames(3);
    ASSERT_TRUE(
        RunUntil([] { return GameManager::Instance()->GetGameState() == GameState::GameOver; }, 2000));
    const HapticFeedback& feedback = *HapticFeedback::Instance();
    EXPECT_EQ(haptics.played,
              (std::vector<std::vector<int>>{feedback.bonusLanding, feedback.landing, feedback.death}));
    EXPECT_EQ(feedback.bonusLanding.size(), 3u) << "a double vibration";
    EXPECT_GT(feedback.death[0], feedback.landing[0]) << "death is the longer one";
}

TEST_F(HapticFeedbackTest, TheSwitchSilencesItIsKeptAndTurnsBackOn) {
    LoadScene();
    PressVibrationSwitch();
    EXPECT_FALSE(HapticFeedback::IsOn());
    // One entry that is itself empty, which differs from no entry at all: the switch sends an
    // empty pattern. The list is cleared afterwards so that the silence can be checked.
    EXPECT_EQ(haptics.played, (std::vector<std::vector<int>>{{}})) << "turning it off stops a vibration";
    haptics.played.clear();
    StartRun();
    GameManager::PlayerStandOnSlider.Raise();
    GameManager::PlayerStandOnMidPoint.Raise();
    GameManager::Instance()->GameOver();
    EXPECT_TRUE(haptics.played.empty());

    // The hook has to be installed again before the scene loads in the new process, or later
    // vibrations would not reach this recorder.
    StartNewProcess();
    engine::Haptics::Use(&haptics);
    LoadScene();
    EXPECT_FALSE(HapticFeedback::IsOn()) << "kept in the store";
    PressVibrationSwitch();
    EXPECT_TRUE(HapticFeedback::IsOn());
    StartRun();
    GameManager::PlayerStandOnSlider.Raise();
    // Nothing was recorded since the list was cleared, so the single entry is the landing's, and
    // turning the switch on adds none of its own.
    EXPECT_EQ(haptics.played.size(), 1u);
}

}  // namespace

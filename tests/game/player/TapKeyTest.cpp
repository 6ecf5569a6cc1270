#include <string>

#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/progress/ScoreManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/services/DesktopAlerts.h"
#include "platform/ui/UiRect.h"
#include "tests/support/ScreensFixture.h"

namespace {

using engine::InputEvent;

// Space, Enter and the up arrow arrive as tap keys: they jump as a tap on the play area does,
// through the same path (the UI first, then the tap catcher), and press no button.
class TapKeyTest : public ScreensFixture {
protected:
    TapKeyTest() {
        LoadScreens();
        PlayerController::PlayerJump.Add(this, &TapKeyTest::OnJump);
    }
    ~TapKeyTest() override { PlayerController::PlayerJump.Remove(this, &TapKeyTest::OnJump); }

    void OnJump() { ++jumps; }
    /// A tap key, heard in the next frame, and the physics step it takes effect on (a tap jumps at the
    /// start of the next step; outside a run no step may come).
    void TapKey() {
        runtime->QueueInput({InputEvent::Type::TapKey, 0.0f, 0.0f});
        RunFrames(1);
        const std::uint64_t step = runtime->FixedStepCount();
        RunUntil([&] { return runtime->FixedStepCount() > step; }, 5);
    }
    GameState State() const { return GameManager::Instance()->GetGameState(); }

    int jumps = 0;
};

TEST_F(TapKeyTest, TheKeyJumpsInARunUnlessAModalCoversThePlayArea) {
    StartRun();
    RunFrames(3);
    // Under the exit prompt's dim neither a finger nor the key reaches the play area.
    runtime->QueueInput({InputEvent::Type::Back, 0.0f, 0.0f});
    runtime->QueueInput({InputEvent::Type::BackUp, 0.0f, 0.0f});
    RunFrames(2);
    ASSERT_NE(engine::DesktopAlerts::Default().Showing(), nullptr);
    TapKey();
    Tap();
    RunFrames(1);
    EXPECT_EQ(jumps, 0);

    engine::DesktopAlerts::Default().Press(1);
    RunFrames(20);  // the dim fades out
    ASSERT_EQ(State(), GameState::Playing);
    ASSERT_TRUE(PlayerController::Instance()->IsGrounded());
    TapKey();
    EXPECT_EQ(jumps, 1);
    // The pointer's own press stays as it was.
    EXPECT_TRUE(engine::Input::IsPressClaimed());
}

TEST_F(TapKeyTest, TheKeyPressesNoButtonOnTheOtherScreens) {
    // The start screen: the play button (in the middle of the column's lower half) is not pressed.
    for (int i = 0; i < 3; ++i) {
        TapKey();
    }
    RunFrames(30);
    EXPECT_EQ(State(), GameState::Prepare);
    EXPECT_EQ(jumps, 0);

    // Game over: nothing restarts, wherever the screen's buttons are.
    StartRun();
    GameManager::Instance()->GameOver();
    RunFrames(60);
    ASSERT_EQ(State(), GameState::GameOver);
    const int runs = GameManager::GameCount();
    for (int i = 0; i < 3; ++i) {
        TapKey();
    }
    RunFrames(60);
    EXPECT_EQ(State(), GameState::GameOver);
    EXPECT_EQ(GameManager::GameCount(), runs);
    EXPECT_EQ(jumps, 0);
}

}  // namespace

#include "game/tuning/SceneTuning.h"

#include <algorithm>

#include "game/player/PlayerController.h"
#include "platform/core/GameObject.h"
#include "tests/support/GameFixture.h"

namespace {

class SceneTuningTest : public GameFixture {};

// The tuning's jump speed and gravity make the jump the course is built for: about 1.5 units high,
// which clears a block (kSliderHeight) with room to land on it.
TEST_F(SceneTuningTest, AJumpRisesAsHighAsTheTunedSpeedAndGravityMake) {
    LoadScene();
    StartRun();
    PlayerController* player = PlayerController::Instance();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(RunUntil([&] { return player->IsGrounded(); }, 120));
    const float ground = player->GetGameObject().GetTransform().Position().y;
    Tap();
    float apex = ground;
    bool fell = false;
    for (int frame = 0; frame < 60 && !fell; ++frame) {
        RunFrames(1);
        const float y = player->GetGameObject().GetTransform().Position().y;
        fell = y < apex - 0.05f;
        apex = std::max(apex, y);
    }
    ASSERT_TRUE(fell) << "the jump came down";
    // v² / 2g, within what one 0.02 s physics step travels at take-off.
    const float expected = tuning::kJumpSpeed * tuning::kJumpSpeed / (2.0f * -tuning::kGravity);
    EXPECT_NEAR(apex - ground, expected, tuning::kJumpSpeed * 0.02f);
    EXPECT_GT(apex - ground, tuning::kSliderHeight * 2.0f);
}

}  // namespace

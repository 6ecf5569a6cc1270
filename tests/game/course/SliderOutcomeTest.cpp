#include <random>

#include "game/course/SliderScript.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "tests/support/GameFixture.h"
#include "tests/support/SliderOutcomes.h"

namespace {

class SliderOutcomeTest : public GameFixture {};

// Taps early, late and on time: every slider must end in exactly one landing, miss or
// death. A slider that leaves without one would leave the player waiting for ever.
TEST_F(SliderOutcomeTest, EverySliderEndsInExactlyOneOutcome) {
    SliderOutcomes outcomes;
    outcomes.Listen();
    std::mt19937 taps(12345);
    std::uniform_real_distribution<float> offset(-0.45f, 0.45f);
    int seen = 0;
    int ways[3] = {0, 0, 0};
    LoadScene();
    StartRun();
    while (seen < 60) {
        ASSERT_TRUE(RunUntil([&] { return CurrentSlider() != nullptr; }, 120)) << "no slider came";
        engine::Ref<SliderScript> slider(CurrentSlider());
        const SliderOutcomes before = outcomes;
        JumpOnto(offset(taps));
        const bool ended = RunUntil(
            [&] {
                return !slider || slider->HasReported() ||
                       GameManager::Instance()->GetGameState() != GameState::Playing;
            },
            600);
        ASSERT_TRUE(ended) << "slider " << seen << " neither landed, was missed nor killed";
        RunFrames(2);
        ++seen;
        EXPECT_EQ(outcomes.Total() - before.Total(), 1) << "slider " << seen;
        ways[0] += outcomes.landings - before.landings;
        ways[1] += outcomes.misses - before.misses;
        ways[2] += outcomes.deaths - before.deaths;
        if (GameManager::Instance()->GetGameState() != GameState::Playing) {
            GameManager::Instance()->RestartGame(0.0f);
            RunFrames(3);
        }
    }
    // The taps were wild enough to reach all three endings.
    EXPECT_GT(ways[0], 0);
    EXPECT_GT(ways[1], 0);
    EXPECT_GT(ways[2], 0);
}

}  // namespace

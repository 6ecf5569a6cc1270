#include "game/course/MidPointScript.h"
#include "game/course/SliderScript.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/progress/ScoreManager.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "tests/support/GameFixture.h"

namespace {

/// Counts the midpoint pad's reports, the bonus that was scored and the landings.
struct BonusLog {
    int padReports = 0;
    int bonuses = 0;
    int landings = 0;
    void Listen() {
        MidPointScript::PlayerStandOnMidPoint.Add(this, &BonusLog::OnPad);
        GameManager::PlayerStandOnMidPoint.Add(this, &BonusLog::OnBonus);
        SliderScript::PlayerStandOnTopOfSlider.Add(this, &BonusLog::OnLanding);
    }
    void OnPad() { ++padReports; }
    void OnBonus() { ++bonuses; }
    void OnLanding() { ++landings; }
};

class MidpointBonusTest : public GameFixture, public ::testing::WithParamInterface<int> {};

// Centre landings at a frame rate: each one whose feet reached the pad within the tolerance scores
// the bonus on that very landing, and no other landing does. At 60 fps one frame in six has no
// physics step, at 144 fps two in three; the pad's contact comes in the physics step after the
// landing's, and the score must wait for it.
TEST_P(MidpointBonusTest, ACentreLandingScoresTheBonusOnThatLanding) {
    const int fps = GetParam();
    constexpr int kLandingsPerSeed = 8;
    int padLandings = 0;
    int landings = 0;
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        LoadScene();
        engine::Application::SetTargetFrameRate(fps);
        BonusLog log;
        log.Listen();
        StartRun();
        for (int i = 0; i < kLandingsPerSeed; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(JumpOnto(0.0f));
            const BonusLog before = log;
            const int score = Quillo::ScoreManager::Instance()->Score();
            ASSERT_TRUE(WaitForOutcome());
            ASSERT_EQ(log.landings, before.landings + 1) << "a centre jump must land";
            // The score has settled well before the next slider could be reached.
            driver->RunSeconds(0.25);
            const bool onPad = log.padReports > before.padReports;
            EXPECT_EQ(log.bonuses - before.bonuses, onPad ? 1 : 0);
            EXPECT_EQ(Quillo::ScoreManager::Instance()->Score() - score, onPad ? 3 : 1);
            padLandings += onPad ? 1 : 0;
            ++landings;
        }
        ASSERT_EQ(GameManager::Instance()->GetGameState(), GameState::Playing);
        SliderScript::PlayerStandOnTopOfSlider.Remove(&log, &BonusLog::OnLanding);
        MidPointScript::PlayerStandOnMidPoint.Remove(&log, &BonusLog::OnPad);
        GameManager::PlayerStandOnMidPoint.Remove(&log, &BonusLog::OnBonus);
    }
    // Most centre jumps reach the pad, so the rule above is tested on many.
    EXPECT_GE(padLandings * 2, landings);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, MidpointBonusTest, ::testing::Values(30, 60, 144),
                         [](const auto& test) { return std::to_string(test.param) + "fps"; });

}  // namespace

namespace {

// A jump in place from a block just landed on brings the player back down onto that block's top;
// whatever it meets there, the next landing is scored by its own place alone: one off the centre
// scores the base, however soon after the landing the tap came.
class MidpointInPlaceTest : public GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(MidpointInPlaceTest, AJumpInPlaceLeavesNoBonusForTheNextLanding) {
    const int tapDelayFrames = GetParam();
    int checked = 0;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        LoadScene();
        BonusLog log;
        log.Listen();
        StartRun();
        // Centre landings until one reaches the pad, so the block under the player has one.
        bool onPad = false;
        for (int i = 0; i < 6 && !onPad; ++i) {
            const BonusLog before = log;
            ASSERT_TRUE(JumpOnto(0.0f));
            ASSERT_TRUE(WaitForOutcome());
            onPad = log.padReports > before.padReports;
        }
        if (!onPad) {
            continue;
        }
        // The landing's score is settled a physics step after the outcome; the tap comes while the
        // block's pad is still there (it goes 0.2 s after the landing) and early enough to be down
        // again before the fastest next slider.
        RunFrames(3 + tapDelayFrames);
        const BonusLog beforeHop = log;
        Tap();
        // Up, and down again on the same block, before the next slider is there.
        PlayerController* player = PlayerController::Instance();
        ASSERT_TRUE(RunUntil([&] { return !player->IsGrounded(); }, 10));
        ASSERT_TRUE(RunUntil([&] { return player->IsGrounded(); }, 60));
        ASSERT_EQ(GameManager::Instance()->GetGameState(), GameState::Playing);
        EXPECT_EQ(log.landings, beforeHop.landings) << "a hop in place is no landing";
        // Well off the centre (at 4 units a second or more, 0.3 units and beyond) yet on the block.
        const int score = Quillo::ScoreManager::Instance()->Score();
        ASSERT_TRUE(JumpOnto(0.08f));
        ASSERT_TRUE(WaitForOutcome());
        driver->RunSeconds(0.25);
        EXPECT_EQ(log.landings, beforeHop.landings + 1);
        EXPECT_EQ(log.bonuses, beforeHop.bonuses);
        EXPECT_EQ(Quillo::ScoreManager::Instance()->Score() - score, 1);
        ++checked;
        SliderScript::PlayerStandOnTopOfSlider.Remove(&log, &BonusLog::OnLanding);
        MidPointScript::PlayerStandOnMidPoint.Remove(&log, &BonusLog::OnPad);
        GameManager::PlayerStandOnMidPoint.Remove(&log, &BonusLog::OnBonus);
    }
    EXPECT_GE(checked, 2);
}

INSTANTIATE_TEST_SUITE_P(TapDelays, MidpointInPlaceTest, ::testing::Values(0, 4),
                         [](const auto& test) { return std::to_string(test.param) + "frames"; });

}  // namespace

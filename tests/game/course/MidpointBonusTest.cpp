#include "game/course/MidPointScript.h"
#include "game/course/SliderScript.h"
#include "game/flow/GameManager.h"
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

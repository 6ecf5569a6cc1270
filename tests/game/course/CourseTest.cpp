/*
 * Plays real runs in the loaded scene and checks what landings, misses, deaths, coin pickups and
 * restarts do to the score, the spawn point and the objects around it. A test loads the scene,
 * changes the game's settings if it needs to, and only then starts the run, because the first
 * slider comes with the start. Jumps are followed by a wait for the outcome and a few more frames,
 * so that effects arriving in later physics steps are in before the checks. Landings, misses and
 * deaths are tallied by one listener that the fixture shares with its tests.
 */
#include <vector>

#include "game/course/CoinScript.h"
#include "game/course/MidPointScript.h"
#include "game/course/SliderScript.h"
#include "game/course/SliderSpawner.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMissSliderDetector.h"
#include "game/progress/CoinManager.h"
#include "game/progress/ScoreManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/GameFixture.h"
#include "tests/support/SliderOutcomes.h"

namespace {

using Quillo::ScoreManager;

class CourseTest : public GameFixture {
protected:
    // Listening starts before any scene is loaded, and the tallies carry on through later loads,
    // so a test that loads several scenes must zero them itself.
    CourseTest() { count.Listen(); }
    GameManager& Game() { return *GameManager::Instance(); }
    int Score() { return ScoreManager::Instance()->Score(); }
    template <class T>
    int CountOf() {
        int n = 0;
        for (engine::GameObject* object : runtime->SceneObjects()) {
            // Counts objects, not components: an object holding two of T still adds one.
            n += object->GetComponent<T>() != nullptr ? 1 : 0;
        }
        return n;
    }
    SliderOutcomes count;
};

TEST_F(CourseTest, AMidpointLandingScoresThreeAndAnOffCentreLandingOne) {
    LoadScene();
    StartRun();
    ASSERT_TRUE(JumpOnto(0.0f));
    ASSERT_TRUE(WaitForOutcome());
    // The pad's contact comes a physics step after the landing's. Three frames at 60 a second last
    // 0.05 s, enough for two steps of 0.02 s.
    RunFrames(3);
    EXPECT_EQ(count.landings, 1);
    EXPECT_EQ(Score(), 3);

    // The argument is a time off the centre: at 4 units a second, 0.08 s puts the feet 0.32 units
    // from the middle, so this landing adds 1 to the earlier 3.
    ASSERT_TRUE(JumpOnto(0.08f));
    ASSERT_TRUE(WaitForOutcome());
    RunFrames(3);
    EXPECT_EQ(count.landings, 2);
    EXPECT_EQ(Score(), 4);
    EXPECT_EQ(Game().GetGameState(), GameState::Playing);
}

// Only the height: the next sliders still cross the spawn point, wherever along its way the last
// one was caught (off its middle here).
TEST_F(CourseTest, LandingRaisesTheSpawnPointAndStopsTheSlider) {
    LoadScene();
    StartRun();
    engine::Ref<SliderScript> first(CurrentSlider());
    ASSERT_TRUE(first);
    // A copy taken before the jump, since the landing changes the spawner's own value.
    const engine::Vector3 spawn = SliderSpawner::Instance()->spawnPosition;
    ASSERT_TRUE(JumpOnto(0.08f));
    ASSERT_TRUE(WaitForOutcome());
    RunFrames(5);
    EXPECT_FALSE(first->IsMoving());
    const engine::Vector3 landed = first->GetTransform().Position();
    // Guards the two checks on x and z below: after a landing at the middle they would hold even
    // if the spawn point had taken over the slider's whole position.
    ASSERT_GT(glm::distance(glm::vec2(landed.x, landed.z), glm::vec2(spawn.x, spawn.z)), 0.05f);
    EXPECT_FLOAT_EQ(SliderSpawner::Instance()->spawnPosition.y, landed.y);
    EXPECT_EQ(SliderSpawner::Instance()->spawnPosition.x, spawn.x);
    EXPECT_EQ(SliderSpawner::Instance()->spawnPosition.z, spawn.z);
    SliderScript* next = CurrentSlider();
    ASSERT_NE(next, nullptr);
    EXPECT_GT(next->GetTransform().Position().y, first->GetTransform().Position().y);
}

TEST_F(CourseTest, ASliderThatPassesUnderTheJumpIsAMissAndTheNextComesAtTheSameHeight) {
    LoadScene();
    // Fast, short blocks pass under a jump before it comes down.
    Game().sliderMinBaseSpeed = Game().sliderMaxBaseSpeed = 11.0f;
    // Equal bounds leave no spread in the sizes, so the outcome doesn't hang on a random draw.
    Game().minSliderLength = Game().maxSliderLength = 0.8f;
    Game().minSliderWidth = Game().maxSliderWidth = 0.8f;
    StartRun();
    const float height = SliderSpawner::Instance()->spawnPosition.y;
    // At the base speed of 11, 0.34 s is about 3.7 units of travel, far more than half the block's
    // 0.8 length.
    ASSERT_TRUE(JumpOnto(0.34f));
    ASSERT_TRUE(WaitForOutcome());
    RunFrames(2);
    EXPECT_EQ(count.misses, 1);
    EXPECT_EQ(count.landings, 0);
    EXPECT_EQ(count.deaths, 0);
    EXPECT_EQ(Score(), 0);
    EXPECT_FLOAT_EQ(SliderSpawner::Instance()->spawnPosition.y, height);
    ASSERT_NE(CurrentSlider(), nullptr);
}

TEST_F(CourseTest, EachDeathEndsTheRunOnce) {
    enum class Way { Side, Tilt, Floor };
    for (Way way : {Way::Side, Way::Tilt, Way::Floor}) {
        SCOPED_TRACE(static_cast<int>(way));
        count.landings = count.misses = count.deaths = 0;
        LoadScene();
        StartRun();
        const int runs = GameManager::GameCount();
        PlayerController* player = PlayerController::Instance();
        // Side needs no setup: the player just stays in the way of the coming slider.
        if (way == Way::Tilt) {
            player->GetTransform().SetLocalEulerAngles({50.0f, 0.0f, 0.0f});
        } else if (way == Way::Floor) {
            // Beside the ground column, upright for good: only the kill floor can end this fall.
            auto* body = player->GetGameObject().GetComponent<engine::Rigidbody>();
            body->constraints = engine::RigidbodyConstraints::FreezeRotation;
            player->GetTransform().SetPosition({5.0f, -6.0f, 5.0f});
        }
        ASSERT_TRUE(RunUntil([&] { return Game().GetGameState() == GameState::GameOver; }, 600));
        if (way == Way::Floor) {
            EXPECT_LT(player->GetTransform().Position().y, -7.0f) << "it died before it reached the floor";
        }
        // Half a second more at 60 frames a second, in which a second report of the same death
        // would show up in the tallies.
        RunFrames(30);
        EXPECT_EQ(count.deaths, 1);
        EXPECT_EQ(GameManager::GameCount(), runs + 1);
    }
}

TEST_F(CourseTest, EarlierMarkersCoinsAndDetectorsGoAfterALandingButTheNewSlidersStay) {
    LoadScene();
    // Gives each slider here a coin, which the counts of two and then one rely on.
    Game().coinFrequency = 1.0f;
    StartRun();
    ASSERT_TRUE(JumpOnto(0.0f));
    ASSERT_TRUE(WaitForOutcome());
    // Right after the landing: the old slider's and the new slider's pieces.
    RunFrames(2);
    EXPECT_EQ(CountOf<MidPointScript>(), 2);
    EXPECT_EQ(CountOf<CoinScript>(), 2);
    EXPECT_EQ(CountOf<PlayerMissSliderDetector>(), 2);
    RunFrames(12);  // 0.2 s
    // The 2 + 12 frames since the outcome make about 0.23 s, just past the 0.2 s after which the
    // old pieces go.
    EXPECT_EQ(CountOf<MidPointScript>(), 1);
    EXPECT_EQ(CountOf<CoinScript>(), 1);
    EXPECT_EQ(CountOf<PlayerMissSliderDetector>(), 1);
}

TEST_F(CourseTest, ACoinTouchAddsOneCoin) {
    LoadScene();
    Game().coinFrequency = 1.0f;
    StartRun();
    RunFrames(2);
    CoinScript* coin = nullptr;
    for (engine::GameObject* object : runtime->SceneObjects()) {
        // Keeps the first coin found; later objects don't replace it.
        coin = coin != nullptr ? coin : object->GetComponent<CoinScript>();
    }
    ASSERT_NE(coin, nullptr);
    const int before = Quillo::CoinManager::Instance()->Coins();
    // The game tells of the pickup too (the bot and the records count it).
    struct Pickups {
        int raised = 0;
        void OnCoin() { ++raised; }
    } pickups;
    // The event outlives this local listener, so it must be removed before the test returns. No
    // assertion that could leave early stands between the two calls.
    GameManager::PlayerHitCoin.Add(&pickups, &Pickups::OnCoin);
    // Put the player's body into the floating coin.
    PlayerController::Instance()->GetTransform().SetPosition(coin->GetTransform().Position() +
                                                             engine::Vector3(0.0f, 1.0f, 0.0f));
    RunFrames(2);
    GameManager::PlayerHitCoin.Remove(&pickups, &Pickups::OnCoin);
    EXPECT_EQ(Quillo::CoinManager::Instance()->Coins(), before + 1);
    EXPECT_EQ(pickups.raised, 1);
}

TEST_F(CourseTest, SpeedRisesOnlyAtPositiveMultiplesOfTheStep) {
    struct Case {
        int score;
        int step;
        float increase;
    };
    // Each full step in the score is worth 0.5: 20 / 5 = 4 steps give 2.0, and 10 / 5 = 2 give
    // 1.0. A score of 21 is no multiple, 0 isn't positive, and a step of 0 must give no increase
    // rather than divide.
    const Case cases[] = {{0, 5, 0.0f}, {20, 5, 2.0f}, {21, 5, 0.0f}, {20, 0, 0.0f}, {10, 5, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        LoadScene();
        Game().scoreToIncreaseSpeed = c.step;
        StartRun();
        ScoreManager::Instance()->AddScore(c.score);
        const auto spawnAt = [&](std::uint64_t seed) {
            // The same seed right before each spawn repeats the same draws, so the two speeds
            // differ only by what the score adds.
            engine::Random::InitState(seed);
            SliderScript::PlayerMissSlider.Raise();  // the spawner answers with a new slider
            RunFrames(1);
            return CurrentSlider()->CurrentSliderSpeed();
        };
        const float withScore = spawnAt(99);
        // A score of zero earns no increase, as the first case checks, so this second slider gives
        // the plain speed.
        ScoreManager::Instance()->Reset();
        const float base = spawnAt(99);
        EXPECT_NEAR(withScore - base, c.increase, 1e-4);
    }
}

TEST_F(CourseTest, ARestartStartsTheNextRunAtGroundHeight) {
    LoadScene();
    StartRun();
    ASSERT_TRUE(JumpOnto(0.0f));
    ASSERT_TRUE(WaitForOutcome());
    RunFrames(3);
    // Without a raised spawn point first, the final check for zero would prove nothing.
    ASSERT_GT(SliderSpawner::Instance()->spawnPosition.y, 0.1f);
    Game().GameOver();
    Game().RestartGame(0.2f);
    // A slider alone could be the old run's. The state stays GameOver until the new run plays, and
    // the count of 1 shows that one run has ended before it.
    ASSERT_TRUE(RunUntil(
        [&] {
            return CurrentSlider() != nullptr && GameManager::GameCount() == 1 &&
                   Game().GetGameState() == GameState::Playing;
        },
        60));
    EXPECT_FLOAT_EQ(SliderSpawner::Instance()->spawnPosition.y, 0.0f);
}

}  // namespace

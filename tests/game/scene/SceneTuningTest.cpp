#include "game/tuning/SceneTuning.h"

#include <functional>

#include "game/course/SliderScript.h"
#include "game/course/SliderSpawner.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/GameFixture.h"

namespace {

class SceneTuningTest : public GameFixture {};

// The components keep their built-in defaults; the scene sets its own values, all from SceneTuning.h.
TEST_F(SceneTuningTest, TheSceneSetsItsValuesFromTheTuningOverTheComponentsDefaults) {
    LoadScene();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return CurrentSlider() != nullptr; }, 10));
    const GameManager defaults;
    const PlayerController player;
    const SliderSpawner spawner;
    const SliderScript slider;
    const struct {
        const char* name;
        std::function<float()> scene;
        float tuned;
        float builtIn;
    } cases[] = {
        {"targetFrameRate", [] { return float(GameManager::Instance()->targetFrameRate); },
         float(tuning::kTargetFrameRate), float(defaults.targetFrameRate)},
        {"sliderMinBaseSpeed", [] { return GameManager::Instance()->sliderMinBaseSpeed; },
         tuning::kSliderMinSpeed, defaults.sliderMinBaseSpeed},
        {"sliderMaxBaseSpeed", [] { return GameManager::Instance()->sliderMaxBaseSpeed; },
         tuning::kSliderMaxSpeed, defaults.sliderMaxBaseSpeed},
        {"characterJumpSpeed", [] { return PlayerController::Instance()->characterJumpSpeed; },
         tuning::kJumpSpeed, player.characterJumpSpeed},
        {"sphereRayCastRadius", [] { return PlayerController::Instance()->sphereRayCastRadius; },
         tuning::kGroundSweepRadius, player.sphereRayCastRadius},
        {"midPointSize", [] { return SliderSpawner::Instance()->midPointSize; }, tuning::kMidPointSize,
         spawner.midPointSize},
        {"maxDistanceFromPlayer", [this] { return CurrentSlider()->maxDistanceFromPlayer; },
         tuning::kSliderMaxDistance, slider.maxDistanceFromPlayer},
        {"gravity", [] { return engine::PhysicsWorld::Current()->gravity.y; }, tuning::kGravity, -9.81f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.scene(), c.tuned) << c.name;
        EXPECT_NE(c.scene(), c.builtIn)
            << c.name << ": the scene is meant to differ from the built-in default";
    }
    // The built-in defaults the game's rules give.
    EXPECT_EQ(defaults.targetFrameRate, 30);
    EXPECT_EQ(player.characterJumpSpeed, 24.0f);
    EXPECT_EQ(player.sphereRayCastRadius, 0.5f);
    EXPECT_EQ(spawner.midPointSize, 0.1f);
}

}  // namespace

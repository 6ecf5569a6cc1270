#include <vector>

#include "game/course/SliderScript.h"
#include "game/course/SliderSpawner.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/tuning/SceneTuning.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/GameFixture.h"
#include "tests/support/SliderOutcomes.h"

namespace {

class SliderLifeTest : public GameFixture {
protected:
    SliderLifeTest() { count.Listen(); }
    GameManager& Game() { return *GameManager::Instance(); }
    SliderOutcomes count;
};

// Landed sliders become scenery: what every physics step looks at stays the same however many
// have landed, and each keeps only a static block the player stands on.
TEST_F(SliderLifeTest, LandedSlidersSettleIntoSceneryThePlayerStillStandsOn) {
    LoadScene();
    // No coins: a coin's colliders would add to the live count of the landings it rides on.
    Game().coinFrequency = 0.0f;
    StartRun();
    std::vector<engine::Ref<SliderScript>> landed;
    std::vector<std::size_t> live;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(JumpOnto(0.0f));
        landed.emplace_back(CurrentSlider());
        ASSERT_TRUE(WaitForOutcome());
        ASSERT_EQ(count.landings, i + 1);
        // The slider below settled long ago; this one and the next are live.
        live.push_back(physics->LiveColliderCount());
    }
    driver->RunSeconds(tuning::kSliderSettleDelay + 0.1);
    EXPECT_TRUE(PlayerController::Instance()->IsGrounded());
    for (std::size_t i = 1; i < live.size(); ++i) {
        EXPECT_EQ(live[i], live[0]) << "after landing " << i + 1;
    }
    EXPECT_EQ(physics->SettledColliderCount(), landed.size());
    for (const engine::Ref<SliderScript>& slider : landed) {
        ASSERT_TRUE(slider);
        engine::GameObject& object = slider->GetGameObject();
        EXPECT_FALSE(slider->Enabled());
        EXPECT_EQ(object.GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_EQ(object.GetComponent<engine::Collider>(), nullptr) << "its trigger volume";
        EXPECT_EQ(object.GetComponent<engine::Animator>(), nullptr);
        ASSERT_TRUE(slider->boxCollider);
        EXPECT_TRUE(slider->boxCollider->IsStatic());
    }
    // The player stands on the top one, at its height.
    EXPECT_NEAR(PlayerController::Instance()->GetTransform().Position().y,
                landed.back()->GetTransform().Position().y, 0.05f);
    EXPECT_EQ(Game().GetGameState(), GameState::Playing);
}

// A slider that flew by and went too far is removed whole: nothing of it stays under the spawner.
TEST_F(SliderLifeTest, AMissedSliderTooFarAwayLeavesNothingBehind) {
    LoadScene();
    // Fast, short blocks pass under a jump before it comes down.
    Game().sliderMinBaseSpeed = Game().sliderMaxBaseSpeed = 11.0f;
    Game().minSliderLength = Game().maxSliderLength = 0.8f;
    Game().minSliderWidth = Game().maxSliderWidth = 0.8f;
    StartRun();
    engine::Ref<SliderScript> missed(CurrentSlider());
    // The next one, spawned at the miss (the first has drawn its speed): slow, it is far off yet.
    Game().sliderMinBaseSpeed = Game().sliderMaxBaseSpeed = 4.0f;
    ASSERT_TRUE(JumpOnto(0.34f));
    ASSERT_TRUE(WaitForOutcome());
    ASSERT_EQ(count.misses, 1);
    ASSERT_TRUE(RunUntil([&] { return !missed; }, 120)) << "the missed slider never went";
    ASSERT_EQ(Game().GetGameState(), GameState::Playing);
    RunFrames(1);
    const engine::Transform& spawner = SliderSpawner::Instance()->GetTransform();
    for (const engine::Transform* child : spawner.Children()) {
        EXPECT_NE(child->GetGameObject().GetComponentInChildren<SliderScript>(true), nullptr)
            << "an empty slider root stays under the spawner";
    }
    EXPECT_EQ(spawner.ChildCount(), 1) << "only the next slider";
}

}  // namespace

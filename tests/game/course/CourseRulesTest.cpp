#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "game/course/CoinController.h"
#include "game/course/MidPointScript.h"
#include "game/course/SliderScript.h"
#include "game/course/SliderSpawner.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMissSliderDetector.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/GameFixture.h"
#include "tests/support/SliderOutcomes.h"

namespace {

using engine::GameObject;
using engine::Vector3;

struct PadLog {
    int reports = 0;
    void OnPad() { ++reports; }
};

class CourseRulesTest : public GameFixture {
protected:
    GameManager& Game() { return *GameManager::Instance(); }
    /// A box collider on a new object at `position`, kinematic if `moving`.
    GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size, bool trigger) {
        GameObject* object = runtime->CreateObject(name);
        object->GetTransform().SetPosition(position);
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return object;
    }
};

// The pad reports a body with the player's tag whose position is within midPointSize of its own,
// the bound included; a hair farther, or another tag, and it reports nothing.
TEST_F(CourseRulesTest, TheMidpointPadReportsThePlayerWithinItsSizeBoundIncluded) {
    const struct {
        const char* name;
        float offset;
        float midPointSize;
        bool playerTag;
        bool reports;
    } cases[] = {
        {"exactly at the tolerance", 0.25f, 0.25f, true, true},
        {"a hair beyond it", 0.25f, 0.2499f, true, false},
        {"well beyond it", 0.4f, 0.25f, true, false},
        {"at the centre, not the player", 0.0f, 0.25f, false, false},
    };
    LoadScene();
    StartRun();  // the world moves only during a run
    PadLog log;
    MidPointScript::PlayerStandOnMidPoint.Add(&log, &PadLog::OnPad);
    float x = 50.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        x += 10.0f;
        SliderSpawner::Instance()->midPointSize = c.midPointSize;
        GameObject* pad = Box("Pad", {x, 0.0f, 0.0f}, Vector3(1.0f), true);
        pad->AddComponent<MidPointScript>();
        GameObject* probe = Box("Probe", {x + c.offset, 0.0f, 0.0f}, Vector3(0.1f), false);
        probe->SetTag(c.playerTag ? PlayerController::Instance()->GetGameObject().Tag() : "Untagged");
        probe->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        const int before = log.reports;
        RunFrames(3);
        EXPECT_EQ(log.reports - before, c.reports ? 1 : 0);
    }
    MidPointScript::PlayerStandOnMidPoint.Remove(&log, &PadLog::OnPad);
}

// A landing or a miss reported once the run has ended spawns nothing.
TEST_F(CourseRulesTest, NoSliderIsSpawnedOnceTheRunHasEnded) {
    LoadScene();
    StartRun();
    const int sliders = SliderSpawner::Instance()->GetTransform().ChildCount();
    ASSERT_EQ(sliders, 1);
    Game().GameOver();
    SliderScript::PlayerStandOnTopOfSlider.Raise();
    SliderScript::PlayerMissSlider.Raise();
    RunFrames(2);
    EXPECT_EQ(SliderSpawner::Instance()->GetTransform().ChildCount(), sliders);
}

// A landing plays the slider's "StandOnSlider" animation.
TEST_F(CourseRulesTest, ALandingPlaysTheSlidersLandingAnimation) {
    LoadScene();
    StartRun();
    ASSERT_TRUE(JumpOnto(0.0f));
    engine::Ref<SliderScript> slider(CurrentSlider());
    ASSERT_TRUE(WaitForOutcome());
    RunFrames(1);
    auto* animator = slider->GetGameObject().GetComponentInChildren<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentState(), "StandOnSlider");
}

// The miss detector's report names one slider: only that one marks itself missed.
TEST_F(CourseRulesTest, OnlyTheNamedSliderMarksItselfMissed) {
    LoadScene();
    auto* a = runtime->CreateObject("A")->AddComponent<SliderScript>();
    auto* b = runtime->CreateObject("B")->AddComponent<SliderScript>();
    RunFrames(1);
    PlayerMissSliderDetector::PlayerMissSlider.Raise(a);
    EXPECT_TRUE(a->IsMissed());
    EXPECT_FALSE(b->IsMissed());
}

// A moving slider exactly maxDistanceFromPlayer away stays; a hair farther it goes, but only while
// the run is on.
TEST_F(CourseRulesTest, AMovingSliderGoesOnlyBeyondItsDistanceAndOnlyWhileTheRunIsOn) {
    const struct {
        const char* name;
        float beyond;  // how far past maxDistanceFromPlayer
        bool runEnded;
        bool removed;
    } cases[] = {
        {"exactly at the distance", 0.0f, false, false},
        {"a hair beyond", 0.001f, false, true},
        {"well beyond, after the run", 1.0f, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadScene();
        StartRun();
        // No body: it stays where it is put, moving in name only.
        auto* slider = runtime->CreateObject("Slider")->AddComponent<SliderScript>();
        slider->maxDistanceFromPlayer = 100.0f;
        RunFrames(1);
        ASSERT_TRUE(slider->IsMoving());
        if (c.runEnded) {
            Game().GameOver();
        }
        const Vector3 player = PlayerController::Instance()->GetTransform().Position();
        slider->GetTransform().SetPosition(player + Vector3(6.0f, 0.0f, 0.0f));
        // The same distance the slider measures, so "exactly" is exact.
        slider->maxDistanceFromPlayer = glm::distance(slider->GetTransform().Position(), player) - c.beyond;
        engine::Ref<SliderScript> kept(slider);
        runtime->Step(0.02f);  // one physics step, before which nothing moves
        EXPECT_EQ(!kept, c.removed);
    }
}

// A player standing off the sliders' line lets a slider go by unmet; it counts as missed and the
// next one comes, so the run goes on.
TEST_F(CourseRulesTest, ASliderThatGoesByUnmetIsMissedAndTheNextOneComes) {
    SliderOutcomes outcomes;
    outcomes.Listen();
    LoadScene();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return CurrentSlider() != nullptr; }, 120));
    engine::Ref<SliderScript> first(CurrentSlider());
    const Vector3 travel = first->GetGameObject().GetComponent<engine::Rigidbody>()->Velocity();
    const Vector3 aside = glm::normalize(Vector3(-travel.z, 0.0f, travel.x)) * 2.5f;
    PlayerController* player = PlayerController::Instance();
    const Vector3 feet = player->GetTransform().Position();
    Box("Ledge", feet + aside - Vector3(0.0f, 0.5f, 0.0f), Vector3(1.0f), false);
    player->GetTransform().SetPosition(feet + aside + Vector3(0.0f, 0.05f, 0.0f));
    ASSERT_TRUE(RunUntil([&] { return !first; }, 600)) << "the slider never went";
    EXPECT_EQ(outcomes.misses, 1);
    EXPECT_TRUE(RunUntil([&] { return CurrentSlider() != nullptr; }, 60)) << "no slider came after it";
    EXPECT_EQ(Game().GetGameState(), GameState::Playing);
}

// A coin moves a body the player meets, so it bobs on physics steps: frames of any length leave it at
// the same height after the same step, and it reaches exactly its top and comes back exactly to its base.
TEST_F(CourseRulesTest, ACoinBobsOnStepsWhateverTheFrames) {
    constexpr std::uint64_t kSteps = 60;    // 1.2 s: up (0.5 s), down, and a little up again
    std::map<std::uint64_t, float> byStep;  // from frames of exactly one step
    for (const float frame : {0.02f, 0.3f, 1.0f / 144.0f}) {
        SCOPED_TRACE(frame);
        LoadScene();
        StartRun();
        GameObject* coin = runtime->CreateObject("Coin");
        coin->GetTransform().SetPosition({30.0f, 2.0f, 0.0f});
        coin->AddComponent<CoinController>();
        const std::uint64_t start = runtime->FixedStepCount();
        while (runtime->FixedStepCount() - start < kSteps) {
            runtime->Step(frame);
            const std::uint64_t step = runtime->FixedStepCount() - start;
            const float y = coin->GetTransform().Position().y;
            if (frame == 0.02f) {
                byStep[step] = y;
            } else if (byStep.count(step) != 0) {
                EXPECT_EQ(y, byStep[step]) << "after step " << step;
            }
        }
    }
    float highest = 0.0f;
    float lowestAfterTop = 10.0f;
    for (const auto& [step, y] : byStep) {
        if (highest == 2.5f && step <= 50) {
            lowestAfterTop = std::min(lowestAfterTop, y);
        }
        highest = std::max(highest, y);
    }
    EXPECT_EQ(highest, 2.5f);
    EXPECT_EQ(lowestAfterTop, 2.0f);
}

}  // namespace

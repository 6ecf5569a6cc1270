#include <cstdint>
#include <string>
#include <vector>

#include "game/course/MidPointScript.h"
#include "game/course/SliderScript.h"
#include "game/flow/GameManager.h"
#include "game/look/BonusBurst.h"
#include "game/player/PlayerController.h"
#include "game/progress/ScoreManager.h"
#include "game/screens/BonusPraise.h"
#include "game/screens/TapHint.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/store/Settings.h"
#include "platform/ui/UiLabel.h"
#include "tests/support/ScreensFixture.h"

namespace {

using engine::GameObject;

// What a bonus landing shows, through the real scene and its frames: the points and a word of praise
// on the screen, a burst of cubes from the block's middle, and, until the first one, a hint.
class BonusFeedbackTest : public ScreensFixture {
protected:
    void Play(std::uint64_t seed) {
        engine::Random::InitState(seed);
        LoadScreens();
        GameManager::PlayerStandOnMidPoint.Add(this, &BonusFeedbackTest::OnBonus);
        GameManager::PlayerStandOnSlider.Add(this, &BonusFeedbackTest::OnPlain);
        StartRun();
    }
    void StopListening() {
        GameManager::PlayerStandOnMidPoint.Remove(this, &BonusFeedbackTest::OnBonus);
        GameManager::PlayerStandOnSlider.Remove(this, &BonusFeedbackTest::OnPlain);
    }
    void TearDown() override { StopListening(); }
    void OnBonus() { ++bonuses; }
    void OnPlain() { ++plain; }

    /// Jumps onto the next slider `offset` seconds off its middle and waits for the score.
    bool Land(float offset) {
        if (!JumpOnto(offset) || !WaitForOutcome()) {
            return false;
        }
        return RunUntil([&] { return bonuses + plain > landings; }, 30) && (++landings, true);
    }
    BonusPraise& Praise() { return *FindComponent<BonusPraise>(); }
    BonusBurst& Burst() { return *FindComponent<BonusBurst>(); }
    template <class T>
    T* FindComponent() {
        for (GameObject* object : runtime->SceneObjects()) {
            if (T* found = object->GetComponentInChildren<T>()) {
                return found;
            }
        }
        ADD_FAILURE() << "no such component in the scene";
        return nullptr;
    }
    GameObject* Named(const std::string& name) { return FindUnder(*Screens().mainCanvas, name); }

    int bonuses = 0;
    int plain = 0;
    int landings = 0;
};

TEST_F(BonusFeedbackTest, ABonusLandingPopsItsPointsAndPraiseAndBurstsFromTheBlocksMiddle) {
    Play(3);
    // Centre jumps until two bonus landings in a row, at most a few tries.
    int streak = 0;
    std::vector<std::string> words;
    for (int tries = 0; tries < 8 && streak < 2; ++tries) {
        const int before = bonuses;
        ASSERT_TRUE(Land(0.0f));
        if (bonuses == before) {
            streak = 0;
            words.clear();
            EXPECT_FALSE(ScreensFixture::Shown(Praise().pop)) << "a plain landing pops nothing";
            continue;
        }
        ++streak;
        // The frame of the bonus: the pop is up with the points and a word.
        ASSERT_TRUE(ScreensFixture::Shown(Praise().pop));
        EXPECT_EQ(Praise().points->Text(), "+" + std::to_string(GameManager::Instance()->bonusScore));
        words.push_back(Praise().word->Text());
        // The burst starts at the middle pad that reported the landing, on the landed block.
        const engine::Vector3 pad = MidPointScript::LastReportedCentre();
        EXPECT_EQ(GameManager::Instance()->BonusPoint(), pad);
        EXPECT_EQ(Burst().Flying(), Burst().pieces);
        const engine::Vector3 player = PlayerController::Instance()->GetTransform().Position();
        EXPECT_LT(glm::distance(glm::vec2(pad.x, pad.z), glm::vec2(player.x, player.z)), 0.6f);
        // Half a second on, the cubes are still flying outward, the pop still up.
        const engine::Vector3 start = Burst().GetTransform().GetChild(0).Position();
        RunFrames(15);
        EXPECT_GT(glm::distance(Burst().GetTransform().GetChild(0).Position(), start), 0.5f);
        EXPECT_TRUE(ScreensFixture::Shown(Praise().pop));
    }
    ASSERT_EQ(streak, 2) << "no two bonus landings in a row";
    EXPECT_EQ(words, (std::vector<std::string>{"NICE!", "GREAT!"})) << "the praise grows with the streak";

    // By the next landing, off the middle, the show has played out while the run goes on, and the
    // streak starts again.
    ASSERT_TRUE(Land(0.08f));
    ASSERT_EQ(GameManager::Instance()->GetGameState(), GameState::Playing);
    EXPECT_EQ(Praise().Streak(), 0);
    EXPECT_FALSE(ScreensFixture::Shown(Praise().pop));
    EXPECT_EQ(Burst().Flying(), 0);
}

// The show is cosmetic: the same taps on the same seed make the same run with it and without it.
TEST_F(BonusFeedbackTest, TheShowLeavesTheRunAsItWouldBeWithoutIt) {
    const auto run = [&](bool show) {
        StartAfresh();
        bonuses = plain = landings = 0;
        Play(11);
        if (!show) {
            runtime->DestroyImmediate(&Praise());
            runtime->DestroyImmediate(&Burst());
        }
        std::vector<float> course;
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(Land(0.0f));
            if (SliderScript* next = CurrentSlider()) {
                course.push_back(next->CurrentSliderSpeed());
                course.push_back(next->GetTransform().Position().x + next->GetTransform().Position().z);
            }
        }
        course.push_back(static_cast<float>(Quillo::ScoreManager::Instance()->Score()));
        course.push_back(static_cast<float>(engine::Random::NextUInt() % 100000u));
        EXPECT_GT(bonuses, 0) << "the show played";
        StopListening();
        return course;
    };
    const std::vector<float> withShow = run(true);
    EXPECT_EQ(run(false), withShow);
}

TEST_F(BonusFeedbackTest, TheMiddleHintComesAfterTheFirstJumpUntilTheFirstBonusEver) {
    Play(3);
    GameObject* hint = Named("MiddleHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->ActiveInHierarchy()) << "not before the first jump";
    ASSERT_TRUE(Land(0.08f));
    ASSERT_EQ(bonuses, 0);
    EXPECT_TRUE(hint->ActiveInHierarchy());
    EXPECT_EQ(hint->GetComponentInChildren<engine::UiLabel>()->Text(), "LAND IN THE MIDDLE FOR +3");
    for (int tries = 0; tries < 6 && bonuses == 0; ++tries) {
        ASSERT_TRUE(Land(0.0f));
    }
    ASSERT_GT(bonuses, 0);
    RunFrames(1);
    EXPECT_FALSE(hint->ActiveInHierarchy()) << "learnt";
    EXPECT_EQ(engine::Settings::GetInt(TapHint::kMiddleLearntKey, 0), 1);

    // A new process on the same store: after the first jump, no hint.
    StopListening();
    StartNewProcess();
    bonuses = plain = landings = 0;
    Play(3);
    ASSERT_TRUE(Land(0.08f));
    RunFrames(1);
    EXPECT_FALSE(Named("MiddleHint")->ActiveInHierarchy());
}

}  // namespace

/*
 * Drives an animator on the fixed 30 frames per second clock and checks how its state and state
 * time respond to Play and to triggers. The fixture registers the animator system, fills in the
 * states and transitions and runs one frame before a test body begins. The two ways in differ:
 * Play acts at once, while the trigger tests let a frame pass before they look at the result.
 */
#include "platform/core/Animator.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace {

/// An animator with a resting state and a one-second pop that falls back to rest.
class AnimatorTest : public CoreTest {
protected:
    AnimatorTest() {
        runtime.AddSystem(&animation);
        animator = runtime.CreateObject("Score")->AddComponent<engine::Animator>();
        animator->states = {{"Idle", 0.0f, ""}, {"NewScore", 1.0f, "Idle"}};
        animator->transitions = {{"pop", "NewScore"}};
        animator->defaultState = "Idle";
        driver.RunFrames(1);
    }
    // The system is a member of this class and dies before the base's runtime does, so it has to
    // be unregistered here or the runtime would keep a dangling pointer.
    ~AnimatorTest() override { runtime.RemoveSystem(&animation); }

    /// Runs frames of 1/30 s for `seconds`.
    void Run(float seconds) { driver.RunFrames(static_cast<int>(seconds * 30.0f + 0.5f)); }

    engine::AnimatorSystem animation;
    engine::Animator* animator = nullptr;
};

TEST_F(AnimatorTest, PlayingTheStateThatPlaysGoesOnFromWhereItIs) {
    animator->Play("NewScore");
    Run(0.5f);
    ASSERT_EQ(animator->CurrentState(), "NewScore");
    const float before = animator->StateTime();
    EXPECT_NEAR(before, 0.5f, 1e-4f);
    animator->Play("NewScore");
    EXPECT_FLOAT_EQ(animator->StateTime(), before);
    // 0.5 s + 0.6 s is past the pop's 1 s, so it has fallen back to Idle. Had the second Play
    // restarted it, it would stand at 0.6 s and still be playing.
    Run(0.6f);
    EXPECT_EQ(animator->CurrentState(), "Idle") << "a second score inside the pop does not lengthen it";
    animator->Play("NewScore");
    EXPECT_EQ(animator->CurrentState(), "NewScore");
    EXPECT_FLOAT_EQ(animator->StateTime(), 0.0f) << "not playing: it starts from its beginning";
    // A name that is not among the states leaves the playing state as it was.
    animator->Play("Nowhere");
    EXPECT_EQ(animator->CurrentState(), "NewScore");
}

struct TriggerCase {
    const char* name;
    bool canTransitionToSelf;
    float stateTimeAfterRetrigger;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its messages
// instead of the raw bytes.
void PrintTo(const TriggerCase& c, std::ostream* out) {
    *out << c.name;
}

class AnimatorTriggerTest : public AnimatorTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(AnimatorTriggerTest, TriggerIntoThePlayingStateRestartsItOnlyIfAllowed) {
    animator->canTransitionToSelf = GetParam().canTransitionToSelf;
    animator->SetTrigger("pop");
    Run(0.5f);
    ASSERT_EQ(animator->CurrentState(), "NewScore");
    animator->SetTrigger("pop");
    driver.RunFrames(1);
    EXPECT_NEAR(animator->StateTime(), GetParam().stateTimeAfterRetrigger, 1e-4f);
}

// The expected times include the one frame run after the second trigger: a restart gives 0 + 1/30
// s, about 0.033, and going on gives 0.5 + 1/30 s, about 0.533.
const TriggerCase kTriggerCases[] = {
    {"restarts", true, 1.0f / 30.0f},
    {"goes on", false, 0.5f + 1.0f / 30.0f},
};
INSTANTIATE_TEST_SUITE_P(Triggers, AnimatorTriggerTest, ::testing::ValuesIn(kTriggerCases));

}  // namespace

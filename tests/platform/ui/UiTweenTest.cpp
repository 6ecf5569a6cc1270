/*
 * Checks tweening in three layers: easing curves as plain functions, the value of one track at a
 * given time, and a player component that follows an Animator through real frames. The first two
 * layers are tables of cases and need no scene. The last builds one label whose tracks are tied to
 * animator states, plays a state, steps frames and compares the pose with linear values worked out
 * by hand.
 */
#include "platform/core/Animator.h"
#include "platform/ui/UiTweenPlayer.h"
#include "tests/platform/ui/UiFixture.h"

namespace engine::testing {
namespace {

struct EaseCase {
    const char* name;
    Ease ease;
    float atHalf;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the struct;
// failures then show the case's name instead of its bytes.
void PrintTo(const EaseCase& c, std::ostream* out) {
    *out << c.name;
}

// Out back and out elastic are above 1 at half time because they overshoot before settling. The
// cubic pair mirror each other: 0.5³ = 0.125 and 1 - 0.125 = 0.875.
const EaseCase kEaseCases[] = {
    {"linear", Ease::Linear, 0.5f},
    {"in quad", Ease::InQuad, 0.25f},
    {"out quad", Ease::OutQuad, 0.75f},
    {"in-out quad", Ease::InOutQuad, 0.5f},
    {"in cubic", Ease::InCubic, 0.125f},
    {"out cubic", Ease::OutCubic, 0.875f},
    {"in-out cubic", Ease::InOutCubic, 0.5f},
    {"out back", Ease::OutBack, 1.0876975f},
    {"out bounce", Ease::OutBounce, 0.765625f},
    {"out elastic", Ease::OutElastic, 1.015625f},
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, StartsAtZeroEndsAtOneAndPassesItsMidpoint) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(Eased(c.ease, 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(Eased(c.ease, 1.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(Eased(c.ease, 0.5f), c.atHalf, 1e-4f);
    EXPECT_NEAR(Eased(c.ease, 2.0f), 1.0f, 1e-5f) << "progress is clamped";
}

INSTANTIATE_TEST_SUITE_P(Eases, EaseTest, ::testing::ValuesIn(kEaseCases));

// Pulse is kept out of the table because it ends at 0, which the shared check for an end at 1
// would reject.
TEST(EaseTest, PulseReturnsToRest) {
    EXPECT_NEAR(Eased(Ease::Pulse, 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(Eased(Ease::Pulse, 0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(Eased(Ease::Pulse, 1.0f), 0.0f, 1e-5f);
}

struct TrackCase {
    const char* name;
    UiTweenLoop loop;
    float time;
    float value;
};

void PrintTo(const TrackCase& c, std::ostream* out) {
    *out << c.name;
}

// Linear 0 → 10 over 2 s after a 1 s delay.
const TrackCase kTrackCases[] = {
    {"holds its start during the delay", UiTweenLoop::Once, 0.5f, 0.0f},
    {"half way", UiTweenLoop::Once, 2.0f, 5.0f},
    {"holds its end", UiTweenLoop::Once, 9.0f, 10.0f},
    {"repeats", UiTweenLoop::Repeat, 3.5f, 2.5f},
    {"runs back", UiTweenLoop::PingPong, 3.5f, 7.5f},
    {"and forth again", UiTweenLoop::PingPong, 5.5f, 2.5f},
};

class TrackTest : public ::testing::TestWithParam<TrackCase> {};

TEST_P(TrackTest, TrackValueFollowsDelayDurationAndLoop) {
    // Repeat at 3.5 s: less the 1 s delay leaves 2.5 s, which is 0.5 s into the second pass, so
    // 0.25 of 10 is 2.5. PingPong runs that pass backwards and gives 7.5.
    UiTween track{"S", UiTweenProperty::Alpha, {0, 0}, {10, 10}, 1.0f, 2.0f, Ease::Linear, GetParam().loop};
    EXPECT_NEAR(UiTweenPlayer::Evaluate(track, GetParam().time).x, GetParam().value, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackTest, ::testing::ValuesIn(kTrackCases));

/// A score label that pops on "NewScore" (scale 1 → 1.5 → settles via the state's end), fades on
/// "Hide", and rests otherwise.
class UiTweenPlayerTest : public UiTest {
protected:
    UiTweenPlayerTest() {
        runtime.AddSystem(&animation);
        // The UI must step after the animators; the fixture's UiSystem came first, so move it back.
        runtime.RemoveSystem(&ui);
        runtime.AddSystem(&ui);
        score = Box("Score", {0.5f, 0.5f}, {0, 0}, {200, 100});
        animator = score->AddComponent<Animator>();
        // NewScore lasts 0.5 s and then goes on to Idle, longer than its 0.3 s tracks, so they
        // reach their end values before the state changes.
        animator->states = {{"Idle", 0.0f, ""}, {"NewScore", 0.5f, "Idle"}, {"Hide", 0.0f, ""}};
        animator->defaultState = "Idle";
        auto* player = score->AddComponent<UiTweenPlayer>();
        player->AddTrack(
            {"NewScore", UiTweenProperty::Scale, {1, 1}, {1.5f, 1.5f}, 0.0f, 0.3f, Ease::Linear});
        player->AddTrack({"NewScore", UiTweenProperty::Rotation, {0, 0}, {30, 0}, 0.0f, 0.3f, Ease::Linear});
        player->AddTrack({"NewScore", UiTweenProperty::Position, {0, 0}, {0, -60}, 0.0f, 0.3f, Ease::Linear});
        player->AddTrack({"Hide", UiTweenProperty::Alpha, {1, 0}, {0, 0}, 0.0f, 0.3f, Ease::Linear});
        Frame();
    }
    // `animation` is destroyed before the base fixture's runtime, so the runtime must let go of it
    // first.
    ~UiTweenPlayerTest() override { runtime.RemoveSystem(&animation); }

    AnimatorSystem animation;
    GameObject* score = nullptr;
    Animator* animator = nullptr;
};

TEST_F(UiTweenPlayerTest, CurrentStatePosesTheObjectAsItIsDrawn) {
    animator->Play("NewScore");
    for (int i = 0; i < 5; ++i) {
        Frame();  // 5/30 s into the pop
    }
    // Five frames are 0.1667 s, so t is about 0.556: scale 1.278, rotation 16.7 and offset -33.3.
    const float t = 5.0f / 30.0f / 0.3f;
    EXPECT_NEAR(score->GetTransform().LocalScale().x, 1.0f + 0.5f * t, 1e-4f);
    EXPECT_NEAR(score->GetTransform().LocalEulerAngles().z, 30.0f * t, 1e-3f);
    auto* rect = score->GetComponent<UiRect>();
    EXPECT_NEAR(rect->offset.y, -60.0f * t, 1e-3f);
    // Drawn scaled about its centre and moved up by the offset (half-size canvas).
    EXPECT_NEAR(rect->ScreenCenter().y, 480.0f - 30.0f * t, 1e-2f);
    // At half size the 200 wide box would be 100 unscaled, so anything wider shows that the scale
    // reached the drawn rectangle.
    EXPECT_GT(rect->ScreenRect().width, 100.0f);

    // Twenty frames in all make 0.667 s, past the 0.5 s state.
    for (int i = 0; i < 15; ++i) {
        Frame();
    }
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_NEAR(score->GetTransform().LocalScale().x, 1.5f, 1e-4f)
        << "a state without tracks leaves the pose";
    score->GetTransform().SetLocalScale({0.8f, 0.8f, 1.0f});
    Frame();
    EXPECT_NEAR(score->GetTransform().LocalScale().x, 0.8f, 1e-4f) << "game code may drive it then";

    animator->Play("Hide");
    // Twelve frames are 0.4 s, enough for the 0.3 s fade to finish.
    for (int i = 0; i < 12; ++i) {
        Frame();
    }
    EXPECT_NEAR(rect->alpha, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace engine::testing

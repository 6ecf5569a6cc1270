/*
 * Checks the engine's rotation, smoothing and random helpers against values that can be worked out
 * by hand. Angles are compared after a trip through a quaternion, so they need a tolerance, except
 * where the transform still holds the angles it was given. The random test seeds the process-wide
 * generator itself, so it does not depend on what ran before it.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

namespace {

using engine::Vector3;

TEST(MathTest, EulerRoundTripsInZeroTo360) {
    // X stays clear of 90 and 270 degrees, where Y and Z turn about the same axis and could not be
    // told apart on the way back.
    const Vector3 cases[] = {{0, 0, 0}, {46, 0, 0}, {314, 0, 0}, {10, 20, 30}, {0, 270, 0}, {350, 100, 45}};
    for (const Vector3& euler : cases) {
        const Vector3 back = engine::QuaternionToEuler(engine::EulerToQuaternion(euler));
        EXPECT_NEAR(back.x, euler.x, 1e-3) << euler.x << "," << euler.y << "," << euler.z;
        EXPECT_NEAR(back.y, euler.y, 1e-3);
        EXPECT_NEAR(back.z, euler.z, 1e-3);
    }
    EXPECT_NEAR(engine::QuaternionToEuler(engine::EulerToQuaternion({-14, 0, 0})).x, 346.0f, 1e-3);
}

TEST(MathTest, EulerAppliesZThenXThenY) {
    // Z by 90 turns +X into +Y; then X by 90 turns +Y into +Z; then Y by 90 turns +Z into +X.
    const Vector3 turned = engine::EulerToQuaternion({90, 90, 90}) * Vector3(1, 0, 0);
    EXPECT_NEAR(turned.x, 1.0f, 1e-5);
    EXPECT_NEAR(turned.y, 0.0f, 1e-5);
    EXPECT_NEAR(turned.z, 0.0f, 1e-5);
}

TEST(MathTest, EulerAnglesSetOnATransformReadBackExactlyUntilTheRotationChanges) {
    engine::Runtime runtime;
    engine::Transform& t = runtime.CreateObject("t")->GetTransform();
    t.SetLocalEulerAngles({45.0f, -90.0f, 405.0f});
    // Compared exactly, because the angles set are kept and only wrapped into a full turn: -90 +
    // 360 = 270 and 405 - 360 = 45.
    EXPECT_EQ(t.LocalEulerAngles(), Vector3(45.0f, 270.0f, 45.0f));
    t.Rotate({0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(t.LocalEulerAngles().x, 45.0f, 1e-3);
    EXPECT_NEAR(t.LocalEulerAngles().y, 270.0f, 1e-3);
}

TEST(MathTest, SmoothDampApproachesWithoutOvershoot) {
    // SmoothDamp updates the velocity it is given, so the same variable must be passed at each
    // step; a fresh zero each time would lose the motion built up so far.
    Vector3 velocity(0.0f);
    Vector3 position(0.0f);
    const Vector3 target(0, 2, 0);
    // 60 steps of 1/30 s are 2 s, twenty times the smoothing time of 0.1 s, enough to come within
    // 0.001 of the target.
    for (int i = 0; i < 60; ++i) {
        position = engine::SmoothDamp(position, target, velocity, 0.1f, 1.0f / 30.0f);
        ASSERT_LE(position.y, 2.0f);
    }
    EXPECT_NEAR(position.y, 2.0f, 1e-3);
}

TEST(MathTest, RandomRangesAndDeterminism) {
    engine::Random::InitState(7);
    const float first = engine::Random::Range(0.0f, 1.0f);
    engine::Random::InitState(7);
    EXPECT_EQ(engine::Random::Range(0.0f, 1.0f), first);
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 4000; ++i) {
        // The integer range leaves out its upper bound, so 0 to 3 can come up. With 4000 draws,
        // missing either end by chance is practically impossible.
        const int k = engine::Random::Range(0, 4);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 4);
        sawLow |= k == 0;
        sawHigh |= k == 3;
        ASSERT_LE(glm::length(engine::Random::InsideUnitSphere()), 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(engine::Random::Range(3.0f, 3.0f), 3.0f);
}

}  // namespace

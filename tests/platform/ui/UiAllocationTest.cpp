/*
 * Holds a built UI screen to zero heap allocations per frame, even while a button animates and a
 * label is set to the text it already shows. Setup and three warm-up frames come first, since
 * building layouts and growing buffers may allocate. Only then is the allocation counter read, and
 * the difference after ten more frames must be zero.
 */
#include "bench/AllocationCounter.h"
#include "platform/core/Animator.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiTweenPlayer.h"
#include "tests/platform/ui/UiFixture.h"

// Every allocation of this test program is counted (the counter replaces operator new and delete).

namespace engine::testing {
namespace {

TEST_F(UiTest, SteadyFramesOfABuiltScreenAllocateNothing) {
    LoadTestFonts();
    engine::AnimatorSystem animation;
    runtime.AddSystem(&animation);
    for (int i = 0; i < 12; ++i) {
        UiButton* button = Button("Button" + std::to_string(i), {0.5f, 0.0f}, {0.0f, 150.0f * i}, {500, 120});
        auto* image = button->GetGameObject().GetComponent<UiImage>();
        image->cornerRadius = 40.0f;
        image->shadowSize = 12.0f;
        GameObject* text = Box("Text", {0.5f, 0.5f}, {0, 0}, {500, 120}, &button->GetGameObject());
        auto* label = text->AddComponent<UiLabel>();
        label->SetText("Button " + std::to_string(i) + " \xef\x80\x93");
        label->outlineWidth = 3.0f;
        label->shadowColor = {0, 0, 0, 0.3f};
    }
    GameObject* popping = runtime.Find("Button3");
    auto* animator = popping->AddComponent<Animator>();
    animator->states = {{"Idle", 0.0f, ""}, {"Pop", 0.5f, "Idle"}};
    animator->defaultState = "Idle";
    popping->AddComponent<UiTweenPlayer>()->AddTrack({"Pop", UiTweenProperty::Scale, {1, 1}, {1.3f, 1.3f}});
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        ui.BuildDrawList();
    }
    animator->Play("Pop");
    const long before = AllocationCount();
    // Ten frames of 1/30 s are about 0.33 s, less than the 0.5 s of "Pop", so the tween runs
    // throughout the measured part.
    for (int frame = 0; frame < 10; ++frame) {
        ui.Animate(runtime, 1.0f / 30.0f);
        animation.Animate(runtime, 1.0f / 30.0f);
        // These 12 bytes fit the small-string buffer of the common standard libraries, so the
        // temporary string itself does not allocate.
        runtime.Find("Button5")->GetComponentInChildren<UiLabel>()->SetText("Button 5 \xef\x80\x93");
        ui.BuildDrawList();
    }
    EXPECT_EQ(AllocationCount() - before, 0);
    // Guards against a pass with an empty screen.
    EXPECT_GT(ui.DrawList().Instances().size(), 12u * 2u);
    // The animator system is a local and dies before the fixture's runtime, so it has to be taken
    // out first.
    runtime.RemoveSystem(&animation);
}

}  // namespace
}  // namespace engine::testing

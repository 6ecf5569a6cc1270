/*
 * Sets up the game scene for a test and moves it on frame by frame: the test loads the scene,
 * queues pointer events and looks at the widgets between frames. LoadScreens has to run before
 * Screens or Popup, and again after StartAfresh, which registers the scene but does not load it.
 */
#include "tests/support/ScreensFixture.h"

#include <functional>
#include <string>

#include "game/characters/CharacterScroller.h"
#include "game/screens/RewardUIController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/store/Settings.h"
#include "platform/system/System.h"
#include "platform/ui/UiRect.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector2;

namespace {

UIManager* FindScreens(engine::Runtime& runtime) {
    for (GameObject* object : runtime.SceneObjects()) {
        if (auto* screens = object->GetComponent<UIManager>()) {
            return screens;
        }
    }
    return nullptr;
}

}  // namespace

ScreensFixture::ScreensFixture() {
    Assets();  // loads the fonts too
}

ScreensFixture::~ScreensFixture() {
    // Done here because the base fixture's members, the runtime among them, are destroyed only
    // after this body.
    runtime->DestroyAllObjects();
}

void ScreensFixture::LoadScreens(const std::function<void()>& beforeFirstFrame) {
    runtime->LoadSceneNow(kGameSceneName);
    if (beforeFirstFrame) {
        beforeFirstFrame();
    }
    driver->RunFrame();
}

void ScreensFixture::StartAfresh() {
    // Objects go before the static state, so whatever they reach for while being destroyed is
    // still there.
    runtime->DestroyAllObjects();
    engine::StaticState::ResetAll();
    // Must follow the reset; handing back the same store lets saved values outlast the simulated
    // restart.
    engine::Settings::Use(store.get());
    engine::System::SetClock(&clock);
    // The layer names and execution orders the scene registers went with the static state.
    RegisterGameScene(*runtime, Assets());
}

UIManager& ScreensFixture::Screens() {
    UIManager* screens = FindScreens(*runtime);
    EXPECT_NE(screens, nullptr);
    return *screens;
}

Quillo::RewardUIController& ScreensFixture::Popup() {
    return *Screens().rewardUI->GetComponent<Quillo::RewardUIController>();
}

CharacterScroller* ScreensFixture::Scroller() {
    return CharacterScroller::Instance();
}

void ScreensFixture::Pointer(engine::InputEvent::Type type, Vector2 at) {
    runtime->QueueInput({type, at.x, at.y});
    // Each event gets its own frame, so a press and its release take two calls.
    driver->RunFrame();
}

bool ScreensFixture::Shown(const Ref<GameObject>& widget) {
    return widget && widget->ActiveInHierarchy();
}

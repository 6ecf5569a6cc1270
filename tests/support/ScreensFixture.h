#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/screens/UIManager.h"
#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectTree.h"
#include "tests/support/GameFixture.h"

namespace engine {
class GameObject;
}
namespace Quillo {
class RewardUIController;
}
class CharacterScroller;

/// The game scene with its screens, driven through pointer presses on the UI; the widgets are reached
/// through the fields of the screen components.
class ScreensFixture : public GameFixture {
protected:
    ScreensFixture();
    ~ScreensFixture() override;

    /// Loads the game scene, calls `beforeFirstFrame` (to change the scene's settings) and runs the
    /// first frame.
    void LoadScreens(const std::function<void()>& beforeFirstFrame = nullptr);
    /// Throws the scene and all static state away, as a new process would find them; keeps the store.
    void StartAfresh();
    UIManager& Screens();
    Quillo::RewardUIController& Popup();
    CharacterScroller* Scroller();

    void Pointer(engine::InputEvent::Type type, engine::Vector2 at);
    /// Shown in the hierarchy.
    static bool Shown(const engine::Ref<engine::GameObject>& widget);
};

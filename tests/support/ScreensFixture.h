#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/screens/UIManager.h"
#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "tests/support/GameFixture.h"

namespace engine {
class GameObject;
}
namespace Quillo {
class RewardUIController;
}
class CharacterScroller;

/// The game scene with its front end, driven through pointer presses on the UI. While the game scene
/// composes no screens of its own, a plain front end is built over it (and again after every reload):
/// every widget of the main screen, the reward popup with its modal blocker, the character panel with
/// its carousel, each button bound to its operation, the menu's buttons named as the scene names them
/// ("SettingsButton", "CharactersButton", "LeaderboardButton", "AchievementsButton", "RateButton",
/// "TwitterButton", "FacebookButton"). The tests reach the widgets through the fields of
/// the components, so they run the same on the scene's own screens.
class ScreensFixture : public GameFixture {
protected:
    ScreensFixture();
    ~ScreensFixture() override;

    /// Loads the game scene, adds the front end if it has none, calls `beforeFirstFrame` (to change
    /// the scene's settings) and runs the first frame.
    void LoadScreens(const std::function<void()>& beforeFirstFrame = nullptr);
    /// Throws the scene and all static state away, as a new process would find them; keeps the store.
    void StartAfresh();
    UIManager& Screens();
    Quillo::RewardUIController& Popup();
    CharacterScroller* Scroller();

    /// A press and release at the centre of `widget` as drawn, each in a frame of its own.
    void Press(engine::GameObject& widget);
    void Press(const engine::Ref<engine::GameObject>& widget) { Press(*widget); }
    void Pointer(engine::InputEvent::Type type, engine::Vector2 at);
    /// The object called `name` under `root` (depth first), or null.
    static engine::GameObject* FindUnder(engine::GameObject& root, const std::string& name);
    /// Shown in the hierarchy.
    static bool Shown(const engine::Ref<engine::GameObject>& widget);
};

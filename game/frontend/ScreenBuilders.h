#pragma once

#include <functional>

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine
class UIManager;
class ShareUIController;

// The pieces of the front end, each built by its own file straight into the controller that drives
// it; SceneScreens.cpp puts them together.

/// What the buttons of the main canvas call; every call goes to the UIManager of the scene.
using ManagerCall = std::function<void(void (UIManager::*)())>;

/// The start, in-game and game-over widgets of the main canvas, into `manager`'s fields.
void ComposeMainCanvas(engine::GameObject& canvas, UIManager& manager, const ManagerCall& call);
/// The settings panel and its toggles, into `manager`'s fields.
void ComposeSettingsPanel(engine::GameObject& canvas, UIManager& manager, const ManagerCall& call);
/// The reward popup with its RewardUIController, as `manager.rewardUI`.
void ComposeRewardPopup(engine::GameObject& canvas, UIManager& manager, const ManagerCall& call);
/// The character-selection panel with its carousel, as `manager.characterSelectionUI`.
void ComposeCharacterPanel(engine::Runtime& runtime, UIManager& manager, const ManagerCall& call);
/// The pause overlay on a canvas of its own, with its PauseUIController; a tap anywhere on it resumes.
void ComposePausePanel(engine::Runtime& runtime);
/// The share card inside `shareUI` and the ShareUIController on it, which its buttons call; the
/// preview fills its frame's width in a `portrait` window, its height in a wide one.
ShareUIController& ComposeSharePanel(engine::GameObject& shareUI, bool portrait);

/// Turns `object` into a UI animation target: an Animator with the named states and triggers the
/// screens use, posed by a UiTweenPlayer.
void AddNewScorePop(engine::GameObject& object);
void AddOfferPulse(engine::GameObject& object);
void AddRewardBounce(engine::GameObject& object);
void AddSpin(engine::GameObject& object, float degreesPerSecond);
void AddWobble(engine::GameObject& object);
void AddBlink(engine::GameObject& object);

#pragma once

#include <functional>
#include <string>

#include "game/frontend/SceneLayout.h"
#include "platform/ui/Color.h"

namespace engine {
class GameObject;
class UiButton;
class UiImage;
class UiLabel;
}  // namespace engine

// The building blocks every screen is made of, in the look of SceneLayout.h: the UI kit's blocks
// (platform/ui/UiKit.h) in the game's look, in the kit's convention (under what, then the name; what
// was made is returned).

/// An empty UI object centred at `box.center` of its parent's top-left, `box.size` large.
engine::GameObject* UiNode(engine::GameObject& parent, const std::string& name, const screen::Box& box);
/// The 1080 x 1920 column of SceneLayout.h, centred on its parent whatever the parent's shape.
engine::GameObject* UiColumn(engine::GameObject& parent);
/// An object stretched over its whole parent.
engine::GameObject* UiFill(engine::GameObject& parent, const std::string& name);

/// A rounded rectangle (radius in canvas units) with a soft drop shadow when `shadow` is set.
engine::UiImage* AddPanel(engine::GameObject& object, engine::Color color, float radius, bool shadow);

/// A label over its whole parent; white display text gets an outline so it reads on the sky.
engine::UiLabel* AddText(engine::GameObject& parent, const std::string& name, const std::string& text,
                         const char* font, float size, engine::Color color, bool outlined);

/// A round button with an icon; the click runs `onClick` after the button sound.
engine::GameObject* RoundButton(engine::GameObject& parent, const std::string& name, const screen::Box& box,
                                engine::Color fill, const char* icon, engine::Color iconColor,
                                std::function<void()> onClick);

/// A wide pill button with an icon at its left and a caption; returns the button's object and,
/// through `caption`, its label.
engine::GameObject* PillButton(engine::GameObject& parent, const std::string& name, const screen::Box& box,
                               engine::Color fill, const char* icon, const std::string& text,
                               std::function<void()> onClick, engine::UiLabel** caption = nullptr);

/// A strip over the top of the window (header height), so that in a wide window what it holds sits in
/// the corners; children are placed from its top-left corner.
engine::GameObject* HeaderStrip(engine::GameObject& canvas, const std::string& name);
/// A point at the top-right corner of `strip` to place children from (x negative, leftwards).
engine::GameObject* RightCorner(engine::GameObject& strip);
/// A dark glass pill with a coin (or a trophy) at its left and a number; returns the number's label.
engine::UiLabel* CounterPill(engine::GameObject& parent, const std::string& name, const screen::Box& box,
                             bool coin);

/// A gold coin drawn as rings.
engine::GameObject* CoinBadge(engine::GameObject& parent, const std::string& name, const screen::Box& box);

/// Binds the click sound and then `action` to a button.
void Bind(engine::UiButton& button, std::function<void()> action);
/// Makes `object` a button that plays the click sound and then runs `onClick`.
engine::UiButton* AddButton(engine::GameObject& object, std::function<void()> onClick);

#pragma once

#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Color.h"

namespace engine {

class Canvas;
class GameObject;
class UiButton;
class UiImage;
class UiLabel;

/// The building blocks every view is made of, whatever its look: the game's screens and the
/// services' dialogs put their own looks on these. One convention throughout: what the block goes
/// under (or onto) comes first, then its name; a block returns what it made, never null. Lengths are
/// canvas units.
namespace UiKit {

/// A UI object under `parent`, its anchor and pivot at `anchor` of the parent ((0,0) top-left, (1,1)
/// bottom-right), its pivot moved by `position` from there, `size` large.
GameObject* Node(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size);
/// A UI object stretched over the whole of `parent`.
GameObject* Fill(GameObject& parent, const std::string& name);
/// Makes `object` the root of a UI tree drawn above the canvases of lower `sortOrder`.
Canvas* AddCanvas(GameObject& object, int sortOrder);
/// A rounded rectangle of `color` over `object`.
UiImage* AddPanel(GameObject& object, Color color, float cornerRadius);
/// A soft drop shadow under `image`: `size` of blur, moved by `offset`.
void AddShadow(UiImage& image, float size, Vector2 offset, Color color);
/// A label filling `object`.
UiLabel* AddLabel(GameObject& object, const std::string& text, const std::string& font, float size,
                  Color color);
/// Makes `object` a button; `onClick`, when set, runs on every click.
UiButton* AddButton(GameObject& object, std::function<void()> onClick);

}  // namespace UiKit
}  // namespace engine

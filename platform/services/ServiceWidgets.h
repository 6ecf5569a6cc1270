#pragma once

#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Color.h"

namespace engine {

class GameObject;
class UiButton;
class UiImage;
class UiLabel;
struct ServiceViewStyle;

/// The building blocks of the services' views: the UI kit's (platform/ui/UiKit.h) in the view style, in
/// the kit's convention, made in the current runtime.
namespace ServiceWidgets {

/// Canvas sort orders: every service view covers the game's screens; alerts cover the other views.
constexpr int kPanelSortOrder = 900;
constexpr int kAdSortOrder = 1000;
constexpr int kAlertSortOrder = 1100;

/// A persistent root object with its own canvas, drawn over everything below `sortOrder`.
GameObject* Overlay(const std::string& name, int sortOrder);
/// A full-screen dim under `overlay` that takes every press on its canvas.
GameObject* Blocker(GameObject& overlay, Color color);
/// A rounded card with a soft shadow on `object`.
UiImage* Card(GameObject& object, Color color, float cornerRadius, float shadowSize);
/// A pill button under `parent` (placed as `UiKit::Node`) with a centred caption in the style's font;
/// `onClick` runs on every click.
UiButton* Button(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                 const std::string& caption, Color color, const ServiceViewStyle& style,
                 std::function<void()> onClick);
/// The caption label of a Button.
UiLabel* Caption(GameObject& button);
/// Makes `card` pop in (a slight overshoot from 85 % size) and `dim` fade in each time PlayOpening runs.
void AddOpening(GameObject& card, GameObject& dim);
/// Starts the opening of the view under `root` again; call after showing it.
void PlayOpening(GameObject& root);

}  // namespace ServiceWidgets
}  // namespace engine

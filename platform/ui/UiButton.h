#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Color.h"

namespace engine {

/// Makes its UiRect pressable: a press that begins on the button and is released on it clicks.
/// While held it draws slightly smaller and darker; when not interactable it draws faded and a
/// press on it is taken (it does not fall through to the game) but does nothing.
class UiButton : public ComponentOf<UiButton> {
public:
    /// Called on every click, in the order added.
    void AddListener(std::function<void()> onClick);
    void RemoveAllListeners();
    void SetInteractable(bool interactable);
    bool Interactable() const { return interactable_; }
    /// Held down by the pointer right now (and the pointer is over it).
    bool IsPressed() const { return pressed_; }
    /// How often the button clicked (for tools and tests).
    int ClickCount() const { return clicks_; }

    /// Scale of the pressed look, about the rectangle's centre.
    float pressedScale = 0.94f;
    /// Multiplies the colours of the button's subtree while pressed / while not interactable.
    Color pressedTint{0.82f, 0.82f, 0.82f, 1.0f};
    Color disabledTint{0.8f, 0.8f, 0.8f, 0.5f};

    /// Set by UiSystem's pointer routing while the pointer holds the button over it.
    void SetPressed(bool pressed) { pressed_ = pressed; }
    /// Calls the listeners (UiSystem does on a release over the button; tools may too).
    void Click();

private:
    std::vector<std::function<void()>> listeners_;
    bool interactable_ = true;
    bool pressed_ = false;
    int clicks_ = 0;
};

}  // namespace engine

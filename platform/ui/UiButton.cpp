#include "platform/ui/UiButton.h"

namespace engine {

void UiButton::AddListener(std::function<void()> onClick) {
    listeners_.push_back(std::move(onClick));
}

void UiButton::RemoveAllListeners() {
    listeners_.clear();
}

void UiButton::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) {
        pressed_ = false;
    }
}

void UiButton::Click() {
    ++clicks_;
    // A listener may change the listeners (or destroy the button); call the ones present now.
    const std::vector<std::function<void()>> listeners = listeners_;
    for (const auto& listener : listeners) {
        if (listener) {
            listener();
        }
    }
}

}  // namespace engine

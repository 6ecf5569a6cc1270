/*
 * Tints an offer button's image on each update: `waitingColor` in the animator's "Inactive" state,
 * otherwise `activeColor`; without both components nothing changes.
 */
#include "game/scene/OfferLook.h"

#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiImage.h"

void OfferLook::Update() {
    auto* animator = GetGameObject().GetComponent<engine::Animator>();
    auto* image = GetGameObject().GetComponent<engine::UiImage>();
    if (animator != nullptr && image != nullptr) {
        image->color = animator->CurrentState() == "Inactive" ? waitingColor : activeColor;
    }
}

/*
 * Both components work out their look afresh each frame from their own object's animator state or
 * scale, remembering nothing between frames.
 */
#include "game/screens/OfferLook.h"

#include <algorithm>

#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

void OfferLook::Update() {
    auto* animator = GetGameObject().GetComponent<engine::Animator>();
    auto* image = GetGameObject().GetComponent<engine::UiImage>();
    if (animator != nullptr && image != nullptr) {
        image->color = animator->CurrentState() == "Inactive" ? waitingColor : activeColor;
    }
}

void BurstFade::Update() {
    if (auto* rect = GetGameObject().GetComponent<engine::UiRect>()) {
        const float scale = GetTransform().LocalScale().x;
        // With the defaults, a scale of 4.7 gives 3.3 / 6.6 = 0.5, so half opaque.
        rect->alpha = 1.0f - std::clamp((scale - fadeFrom) / (fadeTo - fadeFrom), 0.0f, 1.0f);
    }
}

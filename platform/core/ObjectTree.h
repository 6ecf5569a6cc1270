#pragma once

#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace engine {

/// The first object named `name` at or under `root`, depth first; nullptr without a root or a match.
GameObject* FindUnder(GameObject* root, std::string_view name);
inline GameObject* FindUnder(GameObject& root, std::string_view name) {
    return FindUnder(&root, name);
}

/// Shows or hides the object a reference holds; nothing for an empty one.
inline void SetShown(const Ref<GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}
/// Shows or hides the object of the component a reference holds; nothing for an empty one.
template <class T>
void SetShown(const Ref<T>& component, bool shown) {
    if (component) {
        component->GetGameObject().SetActive(shown);
    }
}

}  // namespace engine

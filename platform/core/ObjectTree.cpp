/*
 * Searches an object tree by name, finishing each child's whole subtree before its next sibling;
 * inactive objects are searched too.
 */
#include "platform/core/ObjectTree.h"

#include "platform/core/Transform.h"

namespace engine {

GameObject* FindUnder(GameObject* root, std::string_view name) {
    if (root == nullptr || root->Name() == name) {
        return root;
    }
    for (Transform* child : root->GetTransform().Children()) {
        if (GameObject* found = FindUnder(&child->GetGameObject(), name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace engine

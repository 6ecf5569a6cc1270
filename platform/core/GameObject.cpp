/*
 * Keeps an object's flags, layer and component list, and passes changes that matter elsewhere to
 * the Runtime, which also creates the objects. Whether an object is active in the hierarchy is
 * worked out from the parent chain on each call, so there is no cached value to keep in step.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Layers.h"
#include "platform/core/Misuse.h"
#include "platform/core/Runtime.h"

namespace engine {

GameObject::GameObject(Runtime& runtime, std::string name, bool isTemplate)
    : runtime_(&runtime), name_(std::move(name)), isTemplate_(isTemplate), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
    Runtime& runtime = parent != nullptr ? parent->GetRuntime() : Runtime::Current();
    return runtime.CreateObject(name, parent);
}

bool GameObject::ActiveInHierarchy() const {
    if (!activeSelf_ || !IsAlive()) {
        return false;
    }
    const Transform* parent = transform_.Parent();
    return parent == nullptr || parent->GetGameObject().ActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    // Taken before the flag flips, as the old hierarchy state cannot be worked out afterwards.
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    runtime_->OnActiveChanged(*this, wasActive);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& attached = *component;
    // The owner is set before the Runtime hears of the component.
    attached.gameObject_ = this;
    components_.push_back(std::move(component));
    runtime_->OnComponentAttached(attached);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= Layers::kCount) {
        ENGINE_MISUSE("layer " + std::to_string(layer) + " is beyond the layers (0..31): '" + name_ +
                      "' stays on layer " + std::to_string(layer_));
        return;
    }
    layer_ = layer;
}

}  // namespace engine

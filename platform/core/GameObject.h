#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {

class Runtime;

/// A scene object (or, when `IsTemplate()`, part of a template kept outside the scene):
/// name, tag, layer, active flag, transform and components.
class GameObject : public Object {
public:
    GameObject(Runtime& runtime, std::string name, bool isTemplate);
    ~GameObject() override;

    /// A new scene object (a template part when `parent` is one), under `parent` if given.
    static GameObject* Create(const std::string& name, GameObject* parent = nullptr);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    /// Layer number, 0..31 (see `Layers`).
    int Layer() const { return layer_; }
    /// Puts the object on `layer` (0..31; any other number leaves it where it is).
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    bool IsTemplate() const { return isTemplate_; }
    /// Declares the object scenery for the rest of its life: it no longer moves, and its colliders
    /// neither change nor get a body. Physics poses such a collider once and then leaves it out of
    /// its steps, so a stack of scenery costs nothing per step.
    void MarkStatic() { static_ = true; }
    bool IsStatic() const { return static_; }
    /// Survives scene loads (set on the root through `Runtime::DontDestroyOnLoad`).
    bool IsPersistent() const { return persistent_; }

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Runtime& GetRuntime() const { return *runtime_; }

    template <class T>
    T* AddComponent() {
        auto component = std::make_unique<T>();
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    /// First live component of type T on this object, or null.
    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get()); match != nullptr && match->IsAlive()) {
                return match;
            }
        }
        return nullptr;
    }

    /// First component of type T on this object or its descendants (depth first);
    /// inactive objects are skipped unless `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !ActiveInHierarchy() && !isTemplate_) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (Transform* child : transform_.Children()) {
            GameObject& object = child->GetGameObject();
            if (!includeInactive && !object.ActiveSelf()) {
                continue;
            }
            if (T* found = object.GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Runtime;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) {
        if (!includeInactive && !activeSelf_) {
            return;
        }
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get()); match != nullptr && match->IsAlive()) {
                found.push_back(match);
            }
        }
        for (Transform* child : transform_.Children()) {
            child->GetGameObject().CollectInChildren(found, includeInactive);
        }
    }

    void Attach(std::unique_ptr<Component> component);

    Runtime* runtime_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool static_ = false;
    bool isTemplate_;
    bool persistent_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

/// A piece of behaviour on a game object. The runtime calls the hooks below;
/// override the ones needed. Derive through `ComponentOf<Derived>` so the
/// component can be copied with its template.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    /// Creation: once, before anything else (deferred while the object is inactive).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// First-frame step: once, before the component's first physics or per-frame step.
    virtual void Start() {}
    /// Per-frame step.
    virtual void Update() {}
    /// Physics step, every fixed step of 0.02 s of game time.
    virtual void FixedUpdate() {}
    /// A trigger contact began between a collider of this object (or a body it owns) and `other`.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    /// The pointer was pressed over a collider of this object.
    virtual void OnMouseDown() {}
    virtual void OnDestroy() {}

    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;

    /// Enabled flag of the component itself; hooks run only while enabled and active.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    /// Runs `routine` as a timed routine owned by this component; returns its id.
    std::uint64_t StartRoutine(Routine routine);
    /// Stops a routine this component started; unknown ids are ignored.
    void StopRoutine(std::uint64_t id);
    /// Calls `call` after `delay` seconds of game time unless this component is gone by then.
    void Invoke(std::function<void()> call, float delay);

    /// Position of this component's class in the first-frame and per-frame order.
    int ExecutionOrder() const;
    virtual std::unique_ptr<Component> Clone() const = 0;
    /// The per-frame hooks a class overrides; the runtime calls only those, so scenery costs nothing.
    enum Hook : std::uint8_t { kUpdateHook = 1, kFixedUpdateHook = 2 };
    virtual std::uint8_t Hooks() const { return kUpdateHook | kFixedUpdateHook; }
    /// Creation order among all components; breaks ties of execution order.
    std::uint64_t Sequence() const { return sequence_; }

private:
    friend class GameObject;
    friend class Runtime;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
    std::uint64_t sequence_ = 0;
};

/// Base for concrete components: supplies the copy used when a template is instantiated.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    std::uint8_t Hooks() const override {
        // A hook the class does not declare is still Component's own, of Component's member type.
        using Plain = void (Component::*)();
        constexpr bool update = !std::is_same_v<decltype(&Derived::Update), Plain>;
        constexpr bool fixedUpdate = !std::is_same_v<decltype(&Derived::FixedUpdate), Plain>;
        return (update ? Component::kUpdateHook : 0) | (fixedUpdate ? Component::kFixedUpdateHook : 0);
    }
};

/// The per-class execution order the scene sets (lower runs first; default 0); process-wide state.
class ExecutionOrder {
public:
    template <class T>
    static void Set(int order) {
        Set(std::type_index(typeid(T)), order);
    }
    static void Set(std::type_index type, int order);
    static int Of(std::type_index type);
};

}  // namespace engine

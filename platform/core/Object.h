#pragma once

#include <memory>
#include <string>

namespace engine {

/// Shared flag that outlives its object and tells references whether it is gone.
struct LifeToken {
    bool alive = true;
};

class RefBase;

/// Base of everything that lives in a scene and can be destroyed: game objects and components.
class Object {
public:
    Object() = default;
    /// A copy is a new object: it gets its own life token.
    Object(const Object&) : token_(std::make_shared<LifeToken>()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    /// False once destroyed; references read the same flag.
    bool IsAlive() const { return token_->alive; }
    const std::shared_ptr<LifeToken>& Token() const { return token_; }

protected:
    void MarkDestroyed() { token_->alive = false; }

private:
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

/// Collects the references copied while a template is being cloned, so that the
/// ones pointing inside the template can be turned to the copy afterwards.
class CloneContext {
public:
    static CloneContext* Active();
    static void SetActive(CloneContext* context);

    virtual void Record(RefBase* ref) = 0;

protected:
    ~CloneContext() = default;
};

/// Untyped weak reference; see `Ref`.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* object) { Assign(object); }
    RefBase(const RefBase& other) : object_(other.object_), token_(other.token_) { RecordForClone(); }
    RefBase& operator=(const RefBase& other) {
        object_ = other.object_;
        token_ = other.token_;
        return *this;
    }

    Object* RawTarget() const { return object_; }
    void Retarget(Object* object) { Assign(object); }

protected:
    Object* Resolve() const { return (object_ != nullptr && token_->alive) ? object_ : nullptr; }

private:
    void Assign(Object* object) {
        object_ = object;
        token_ = object != nullptr ? object->Token() : nullptr;
    }
    void RecordForClone() {
        if (object_ != nullptr && CloneContext::Active() != nullptr) {
            CloneContext::Active()->Record(this);
        }
    }

    Object* object_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

/// Weak reference to a game object or component: reads as null once the target is destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(T* target) : RefBase(target) {}  // NOLINT: implicit like a pointer

    T* Get() const { return static_cast<T*>(Resolve()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* other) const { return Get() == other; }
};

}  // namespace engine

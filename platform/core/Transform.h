#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class GameObject;

/// Placement of a game object: local position, rotation and scale relative to its
/// parent, and the world placement derived from them. Y is up. The world placement is
/// worked out when first asked for after a change here or above, and kept until the next.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *owner_; }

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position) {
        localPosition_ = position;
        MarkMoved();
    }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation) {
        localRotation_ = glm::normalize(rotation);
        hasEulerHint_ = false;
        MarkMoved();
    }
    /// Degrees, each in [0, 360). Angles set through SetLocalEulerAngles read back exactly
    /// until the rotation changes; otherwise they are worked out from the rotation.
    Vector3 LocalEulerAngles() const {
        return hasEulerHint_ ? eulerHint_ : QuaternionToEuler(localRotation_);
    }
    void SetLocalEulerAngles(const Vector3& degrees);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale) {
        localScale_ = scale;
        MarkMoved();
    }

    Vector3 Position() const {
        Refresh();
        return position_;
    }
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const {
        Refresh();
        return rotation_;
    }
    void SetRotation(const Quaternion& rotation);
    /// Degrees, each in [0, 360).
    Vector3 EulerAngles() const { return QuaternionToEuler(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(EulerToQuaternion(degrees)); }
    /// World scale, ignoring any shear from rotated parents.
    Vector3 LossyScale() const {
        Refresh();
        return lossyScale_;
    }

    /// Changes each time the world placement is worked out again after a change here or above, so a
    /// cache of anything derived from it can tell that it is still current without comparing values.
    std::uint64_t PlacementVersion() const {
        Refresh();
        return placementVersion_;
    }

    const glm::mat4& LocalToWorldMatrix() const {
        Refresh();
        return localToWorld_;
    }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }
    Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }

    /// Rotates by Euler angles in degrees about the object's own axes.
    void Rotate(const Vector3& degrees) { SetLocalRotation(localRotation_ * EulerToQuaternion(degrees)); }

    Transform* Parent() const { return parent_; }
    /// Re-parents; with `worldPositionStays` the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const { return *children_.at(index); }
    const std::vector<Transform*>& Children() const { return children_; }
    Transform& Root();
    /// Changes whenever any transform of the process changes its parent (for caches of who is below whom).
    static std::uint64_t HierarchyGeneration() { return hierarchyGeneration; }
    bool IsChildOf(const Transform& ancestor) const;

private:
    /// This transform and everything below it must work out their world placement again.
    void MarkMoved();
    void Refresh() const {
        if (dirty_) {
            Recompute();
        }
    }
    void Recompute() const;

    static inline std::uint64_t hierarchyGeneration = 0;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    // The conversion back from a quaternion is off by float rounding (45 reads as 45.000004).
    Vector3 eulerHint_{0.0f};
    bool hasEulerHint_ = false;
    // The world placement as of the last Refresh; a dirty parent always has dirty children.
    mutable bool dirty_ = true;
    mutable glm::mat4 localToWorld_{1.0f};
    mutable Vector3 position_{0.0f};
    mutable Quaternion rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vector3 lossyScale_{1.0f};
    mutable std::uint64_t placementVersion_ = 0;
};

}  // namespace engine

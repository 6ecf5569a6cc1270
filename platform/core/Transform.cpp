/*
 * Stores placement relative to the parent and caches the world matrix, position, rotation and
 * scale worked out from it. Changes write local values and call `MarkMoved`; `Recompute` later
 * rebuilds the cache, refreshing the parent first. World-space setters convert through the parent
 * before storing.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// Stopping at a dirty transform relies on its descendants being dirty too. That holds because
// recomputing a child refreshes its parent first, so a clean child never sits under a dirty
// parent.
void Transform::MarkMoved() {
    if (dirty_) {
        return;
    }
    dirty_ = true;
    for (Transform* child : children_) {
        child->MarkMoved();
    }
}

// The same arithmetic, in the same order, as working each value out from the root every time.
void Transform::Recompute() const {
    // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
    // (5, 0, 0), the point (1, 0, 0) lands at (7, 0, 0).
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    if (parent_ == nullptr) {
        localToWorld_ = local;
        position_ = localPosition_;
        rotation_ = localRotation_;
        lossyScale_ = localScale_;
    } else {
        parent_->Refresh();
        localToWorld_ = parent_->localToWorld_ * local;
        position_ = Vector3(parent_->localToWorld_ * glm::vec4(localPosition_, 1.0f));
        rotation_ = parent_->rotation_ * localRotation_;
        lossyScale_ = parent_->lossyScale_ * localScale_;
    }
    dirty_ = false;
    ++placementVersion_;
}

void Transform::SetPosition(const Vector3& position) {
    localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(position) : position;
    MarkMoved();
}

void Transform::SetRotation(const Quaternion& rotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    const Quaternion local = parent_ != nullptr ? glm::inverse(parent_->Rotation()) * rotation : rotation;
    SetLocalRotation(local);
}

void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    localRotation_ = EulerToQuaternion(degrees);
    // Several angle triples give the same quaternion, so the angles asked for are kept beside it.
    eulerHint_ = {WrapDegrees(degrees.x), WrapDegrees(degrees.y), WrapDegrees(degrees.z)};
    hasEulerHint_ = true;
    MarkMoved();
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    // Needs an invertible matrix, so no zero scale here or in an ancestor; `SetPosition` relies on
    // this for its parent.
    return Vector3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Refusing a descendant as parent keeps the tree free of cycles, on which the parent walks in
    // `Root` and `IsChildOf` depend to end.
    if (parent == parent_ || parent == this || (parent != nullptr && parent->IsChildOf(*this))) {
        return;
    }
    // Read before relinking, while the old parent still determines them.
    const Vector3 worldPosition = Position();
    const Quaternion worldRotation = Rotation();
    const Vector3 worldScale = LossyScale();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    ++hierarchyGeneration;
    MarkMoved();
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vector3 parentScale = parent_ != nullptr ? parent_->LossyScale() : Vector3(1.0f);
        // Divides per axis: world scale 6 under a parent scale of 2 gives local scale 3.
        localScale_ = worldScale / parentScale;
        MarkMoved();
    }
}

Transform& Transform::Root() {
    Transform* root = this;
    while (root->parent_ != nullptr) {
        root = root->parent_;
    }
    return *root;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace engine

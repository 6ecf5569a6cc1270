/*
 * Turns a collider's fields and world scale into a plain description, and a description into a
 * Bullet shape. Keeping the two apart lets a caller compare descriptions by value and build only
 * after a difference.
 */
#include "platform/physics/ShapeDescription.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/MeshCollider.h"

namespace engine {

namespace {
// Bullet puts a hull's margin outside its points; keep that skin thin so hulls are their true size.
constexpr float kHullMargin = 0.005f;
}  // namespace

bool ShapeDescription::Describe(const Collider& collider, ShapeDescription& out) {
    const Vector3 scale = collider.GetTransform().LossyScale();
    if (collider.ShapeKind() == Collider::Shape::Box) {
        const auto* box = static_cast<const BoxCollider*>(&collider);
        out.kind = Kind::Box;
        // A mirrored scale must not give a negative extent: size 2 at scale -3 gives 3.
        out.halfExtents = glm::abs(box->size * scale) * 0.5f;
        // `out` may be reused, and equality compares the points too, so leftovers would make equal
        // boxes differ.
        out.points.clear();
        return true;
    }
    if (collider.ShapeKind() == Collider::Shape::Hull) {
        const auto* mesh = static_cast<const MeshCollider*>(&collider);
        if (mesh->points.empty()) {
            return false;
        }
        out.kind = Kind::Hull;
        out.halfExtents = Vector3(0.0f);
        out.points.resize(mesh->points.size());
        for (std::size_t i = 0; i < mesh->points.size(); ++i) {
            // Scale is baked into the points, so a change of scale alone makes the description
            // differ.
            out.points[i] = (mesh->points[i] - mesh->center) * scale;
        }
        return true;
    }
    return false;
}

std::unique_ptr<btCollisionShape> ShapeDescription::Build() const {
    if (kind == Kind::Box) {
        // btBoxShape shrinks its margin for small boxes, so the outer size stays exact.
        return std::make_unique<btBoxShape>(ToBullet(halfExtents));
    }
    auto hull = std::make_unique<btConvexHullShape>();
    hull->setMargin(kHullMargin);
    for (const Vector3& point : points) {
        // `false` puts off the bounds update, which would otherwise run for each added point; one
        // recalculation follows the loop.
        hull->addPoint(ToBullet(point), false);
    }
    hull->recalcLocalAabb();
    return hull;
}

}  // namespace engine

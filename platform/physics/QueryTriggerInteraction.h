#pragma once

namespace engine {

/// Whether a query hits trigger colliders: by `PhysicsWorld::queriesHitTriggers`, never or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

}  // namespace engine

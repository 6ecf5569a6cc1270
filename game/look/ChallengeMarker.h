#pragma once

namespace engine {
class Runtime;
}  // namespace engine

/// A golden frame around the stack at `height` (world units above the ground): where a friend's run
/// ended, in a run that plays their challenge. Scenery only: no collider, nothing drawn from the run's
/// random stream.
void ComposeChallengeMarker(engine::Runtime& runtime, float height);

#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class Collider;

/// Turns the trigger overlaps of each step into `OnTriggerEnter` calls for the overlaps
/// that were not there in the step before.
class TriggerContacts {
public:
    /// Records that `a` and `b` overlap in this step (either order, repeats allowed).
    void Add(Collider& a, Collider& b);
    /// Ends the step: delivers the new overlaps in collider creation order. Callbacks may
    /// destroy or create objects; each call first checks that both colliders still live.
    void DeliverNew();

private:
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    struct Overlap {
        Key key;
        Ref<Collider> first;
        Ref<Collider> second;
    };

    // Sorted lists kept from step to step, so a step with the same overlaps allocates nothing.
    std::vector<Overlap> current_;
    std::vector<Key> previous_;
    std::vector<Key> now_;
    std::vector<Overlap> entered_;
    // The components of one receiver of an enter, listed before any is called.
    std::vector<Ref<Component>> receivers_;
};

}  // namespace engine

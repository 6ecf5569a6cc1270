/*
 * Holds the one style in use and a counter that tells views when theirs is out of date.
 */
#include "platform/services/ServiceViewStyle.h"

#include "platform/core/StaticState.h"

namespace engine {
namespace {

struct StyleState {
    ServiceViewStyle style;
    unsigned generation = 0;
};

StyleState& State() {
    static StyleState state;
    static const bool registered = [] {
        StaticState::Register([] {
            state.style = ServiceViewStyle{};
            // Counts on instead of returning to 0, so views built before the reset also see a
            // change.
            ++state.generation;
        });
        return true;
    }();
    (void)registered;
    return state;
}

}  // namespace

const ServiceViewStyle& ServiceViewStyle::Current() {
    return State().style;
}

void ServiceViewStyle::Use(const ServiceViewStyle& style) {
    State().style = style;
    ++State().generation;
}

unsigned ServiceViewStyle::Generation() {
    return State().generation;
}

}  // namespace engine

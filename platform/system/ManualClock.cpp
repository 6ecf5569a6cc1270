/*
 * Keeps a time in ticks that stays put until it is set or advanced; an advance of 1.5 s adds
 * 15'000'000.
 */
#include "platform/system/ManualClock.h"

#include "platform/system/TimeSpan.h"

namespace engine {

ManualClock::ManualClock(std::int64_t utcNowTicks, std::int64_t offsetTicks)
    : utcNowTicks_(utcNowTicks), offsetTicks_(offsetTicks) {}

void ManualClock::Advance(double seconds) {
    utcNowTicks_ += TimeSpan::FromSeconds(seconds).Ticks();
}

}  // namespace engine

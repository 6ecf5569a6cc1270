#pragma once

#include "platform/system/Clock.h"

namespace engine {

/// The operating system's real-time clock and its current time zone (picked up again on each call, so a
/// change of zone while running is seen).
class SystemClock : public Clock {
public:
    std::int64_t UtcNowTicks() override;
    std::int64_t UtcOffsetTicks(std::int64_t utcTicks) override;
};

}  // namespace engine

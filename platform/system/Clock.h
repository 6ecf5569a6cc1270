#pragma once

#include <cstdint>

namespace engine {

/// Where the current time and the time zone come from. Times are 100 ns ticks since 0001-01-01 00:00.
class Clock {
public:
    virtual ~Clock() = default;
    /// The current UTC time in ticks.
    virtual std::int64_t UtcNowTicks() = 0;
    /// Local minus UTC, in ticks, at the UTC instant `utcTicks` (daylight saving included).
    virtual std::int64_t UtcOffsetTicks(std::int64_t utcTicks) = 0;
};

}  // namespace engine

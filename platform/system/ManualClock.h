#pragma once

#include "platform/system/Clock.h"

namespace engine {

/// A clock that moves only when told to, with one fixed time-zone offset: for tests and headless runs.
class ManualClock : public Clock {
public:
    /// Starts at `utcNowTicks` (100 ns ticks since 0001-01-01) with local = UTC + `offsetTicks`.
    ManualClock(std::int64_t utcNowTicks, std::int64_t offsetTicks);

    std::int64_t UtcNowTicks() override { return utcNowTicks_; }
    std::int64_t UtcOffsetTicks(std::int64_t) override { return offsetTicks_; }

    void SetUtcNowTicks(std::int64_t ticks) { utcNowTicks_ = ticks; }
    /// Local minus UTC in ticks, e.g. 2 h = 72'000'000'000.
    void SetOffsetTicks(std::int64_t ticks) { offsetTicks_ = ticks; }
    /// Moves the time on by `seconds` (back when negative), rounded to the tick.
    void Advance(double seconds);

private:
    std::int64_t utcNowTicks_;
    std::int64_t offsetTicks_;
};

}  // namespace engine

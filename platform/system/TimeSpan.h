#pragma once

#include <compare>
#include <cstdint>

namespace engine {

/// A signed length of time in 100-nanosecond ticks.
class TimeSpan {
public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

    constexpr TimeSpan() = default;
    /// `ticks` of 100 ns each.
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}

    static constexpr TimeSpan Zero() { return TimeSpan(); }
    /// `seconds` rounded to the nearest tick; NaN gives zero, values beyond the tick range are clamped.
    static TimeSpan FromSeconds(double seconds);

    /// Length in 100 ns ticks.
    constexpr std::int64_t Ticks() const { return ticks_; }
    /// Length in seconds, fractions included.
    constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
    /// The hours component, -23..23 (whole days are not counted here).
    constexpr int Hours() const { return static_cast<int>(ticks_ / (3'600 * kTicksPerSecond) % 24); }
    /// The minutes component, -59..59.
    constexpr int Minutes() const { return static_cast<int>(ticks_ / (60 * kTicksPerSecond) % 60); }
    /// The whole seconds component, -59..59.
    constexpr int Seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }

    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    std::int64_t ticks_ = 0;
};

}  // namespace engine

#include "platform/system/TimeSpan.h"

#include <cmath>
#include <limits>

namespace engine {

TimeSpan TimeSpan::FromSeconds(double seconds) {
    const double ticks = std::round(seconds * static_cast<double>(kTicksPerSecond));
    if (std::isnan(ticks)) {
        return Zero();
    }
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (ticks >= limit) {
        return TimeSpan(std::numeric_limits<std::int64_t>::max());
    }
    if (ticks <= -limit) {
        return TimeSpan(std::numeric_limits<std::int64_t>::min());
    }
    return TimeSpan(static_cast<std::int64_t>(ticks));
}

}  // namespace engine

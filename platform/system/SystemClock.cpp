/*
 * Reads the system's real-time clock and time zone and turns both into 100 ns ticks.
 */
#include "platform/system/SystemClock.h"

#include <ctime>

#include "platform/system/DateTime.h"

namespace engine {

std::int64_t SystemClock::UtcNowTicks() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return DateTime::kUnixEpochTicks + static_cast<std::int64_t>(now.tv_sec) * TimeSpan::kTicksPerSecond +
           now.tv_nsec / 100;
}

std::int64_t SystemClock::UtcOffsetTicks(std::int64_t utcTicks) {
    std::int64_t seconds = (utcTicks - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerSecond;
    // Division cuts towards zero, so a part second before 1970 must be taken down by one: one tick
    // before the epoch gives 0, then -1.
    if (utcTicks < DateTime::kUnixEpochTicks &&
        (utcTicks - DateTime::kUnixEpochTicks) % TimeSpan::kTicksPerSecond != 0) {
        --seconds;
    }
    // localtime_r alone keeps the zone it first loaded; tzset notices a changed TZ or zone file.
    tzset();
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) {
        // A time the C library cannot convert is treated as having no offset from UTC.
        return 0;
    }
    return static_cast<std::int64_t>(local.tm_gmtoff) * TimeSpan::kTicksPerSecond;
}

}  // namespace engine

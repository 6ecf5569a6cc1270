#pragma once

#include <cstdint>
#include <string>

namespace server {

/// Days since 1970-01-01 (UTC) of a Unix time in seconds.
int64_t UtcDay(int64_t unixSeconds);
/// "2027-01-01": the UTC day of a Unix time.
std::string DayPeriod(int64_t unixSeconds);
/// "2026-W53": the ISO 8601 week (Monday first; week 1 holds the year's first Thursday) of a Unix time.
std::string WeekPeriod(int64_t unixSeconds);
/// The Unix time at which the UTC day of `unixSeconds` ends.
int64_t DayEnd(int64_t unixSeconds);

}  // namespace server

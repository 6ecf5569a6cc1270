/*
 * Turns Unix times into the day and week names that boards are kept under, all in UTC and all
 * starting from UtcDay, so the periods change at the same midnight.
 */
#include "server/api/Periods.h"

#include <chrono>
#include <cstdio>

namespace server {

namespace {
int64_t FloorDiv(int64_t a, int64_t b) {
    // Division truncates toward zero, so times before 1970 need the correction: -1 / 86400 gives 0
    // with a remainder, and the result becomes day -1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
}  // namespace

int64_t UtcDay(int64_t unixSeconds) {
    return FloorDiv(unixSeconds, 86400);
}

std::string DayPeriod(int64_t unixSeconds) {
    std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{UtcDay(unixSeconds)}}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()));
    return text;
}

std::string WeekPeriod(int64_t unixSeconds) {
    using namespace std::chrono;
    sys_days day{days{UtcDay(unixSeconds)}};
    // The week's Thursday decides its ISO year.
    unsigned isoWeekday = std::chrono::weekday(day).iso_encoding();  // Monday 1 .. Sunday 7
    sys_days thursday = day + days{4 - int(isoWeekday)};
    year isoYear = year_month_day{thursday}.year();
    sys_days firstOfYear{isoYear / January / 1};
    // Friday 2027-01-01 has its Thursday on 2026-12-31, 364 days into 2026: 364 / 7 + 1 gives
    // "2026-W53".
    int week = int((thursday - firstOfYear).count() / 7) + 1;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-W%02d", int(isoYear), week);
    return text;
}

int64_t DayEnd(int64_t unixSeconds) {
    return (UtcDay(unixSeconds) + 1) * 86400;
}

}  // namespace server

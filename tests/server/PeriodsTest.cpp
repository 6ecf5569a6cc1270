#include <gtest/gtest.h>

#include "server/api/Periods.h"

TEST(BoardPeriods, DaysAreUtcAndWeeksAreIso) {
    struct Case {
        int64_t unix;
        const char* day;
        const char* week;
    };
    const Case cases[] = {
        {0, "1970-01-01", "1970-W01"},
        {1798761600, "2027-01-01", "2026-W53"},  // a Friday: the last ISO week of 2026
        {1798761599, "2026-12-31", "2026-W53"},  // one second before
        {1799020800, "2027-01-04", "2027-W01"},  // Monday: week 1 of 2027
        {1799020799, "2027-01-03", "2026-W53"},  // Sunday before it
        {1735603200, "2024-12-31", "2025-W01"},  // a Tuesday in 2024 that is in 2025's first week
        {1709164800, "2024-02-29", "2024-W09"},  // leap day
        {-1, "1969-12-31", "1970-W01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(server::DayPeriod(c.unix), c.day) << c.unix;
        EXPECT_EQ(server::WeekPeriod(c.unix), c.week) << c.unix;
    }
    EXPECT_EQ(server::DayEnd(1798761600 + 5), 1798761600 + 86400);
}

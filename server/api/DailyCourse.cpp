/*
 * Splits a day such as "2027-01-01" into 2027, 1 and 1, from which the game's DailyCourse derives
 * the seed.
 */
#include "server/api/DailyCourse.h"

#include <cstdio>

#include "game/runs/DailyCourse.h"

namespace server {

uint64_t DailySeed(std::string_view day) {
    int year = 0, month = 0, date = 0;
    std::sscanf(std::string(day).c_str(), "%d-%d-%d", &year, &month, &date);
    return DailyCourse::SeedFor(year, month, date);
}

}  // namespace server

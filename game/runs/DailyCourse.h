#pragma once

#include <cstdint>
#include <string>

/// Today's course: one seed per UTC date, the same for every player, offline too.
namespace DailyCourse {

/// The course's seed for a UTC date (month 1-12, day 1-31): a mix of the date's digits alone.
std::uint64_t SeedFor(int year, int month, int day);
/// Today's seed and today's date as "YYYY-MM-DD", by the UTC clock.
std::uint64_t TodaysSeed();
std::string Today();

/// The next run started plays today's course.
void PlayNext();

/// Today's best score on today's course; 0 before the first daily run of the day.
int TodaysBest();
/// Records a finished daily run's score: today's best rises to it if higher. Returns true when it did.
bool RecordScore(int score);

}  // namespace DailyCourse

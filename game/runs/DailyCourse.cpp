/*
 * Derives a course seed from the UTC date and keeps the day's best score in the settings beside
 * the date it was made on. PlayNext queues the seed and the Daily kind for the next run, and
 * RunKeeper passes finished daily scores to RecordScore. No step resets the best at midnight: a
 * stored date other than today's makes it read as 0.
 */
#include "game/runs/DailyCourse.h"

#include <cstdio>

#include "game/flow/RunSeeds.h"
#include "game/runs/RunKeeper.h"
#include "platform/store/Settings.h"
#include "platform/system/DateTime.h"

namespace {

// Today's best and the date it belongs to: a new day starts from nothing.
constexpr const char* kBestKey = "DAILY_BEST";
constexpr const char* kBestDateKey = "DAILY_BEST_DATE";

// SplitMix64's finaliser: nearby dates give unrelated seeds.
std::uint64_t Mix(std::uint64_t z) {
    // Each step here can be inverted on 64 bits, so distinct inputs stay distinct until SeedFor
    // keeps the low 32 bits.
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

namespace DailyCourse {

std::uint64_t SeedFor(int year, int month, int day) {
    // Year 2000, month 3, day 9 packs to 20000309; two decimal places each for month and day keep
    // dates apart.
    const auto digits = static_cast<std::uint64_t>(year) * 10000 + static_cast<std::uint64_t>(month) * 100 +
                        static_cast<std::uint64_t>(day);
    // Seeds are 32-bit, as --seed takes them.
    return Mix(digits + 0x9e3779b97f4a7c15ULL) & 0xffffffffULL;
}

std::uint64_t TodaysSeed() {
    const engine::CivilTime now = engine::DateTime::UtcNow().Civil();
    return SeedFor(now.year, now.month, now.day);
}

std::string Today() {
    const engine::CivilTime now = engine::DateTime::UtcNow().Civil();
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", now.year, now.month, now.day);
    return text;
}

void PlayNext() {
    RunSeeds::SetNextRunSeed(TodaysSeed());
    RunKeeper::SetNextRunKind(RunKind::Daily);
}

int TodaysBest() {
    return engine::Settings::GetString(kBestDateKey) == Today() ? engine::Settings::GetInt(kBestKey) : 0;
}

bool RecordScore(int score) {
    // A tie writes nothing, nor does a score of 0 on a new day, so the stored date can still be an
    // earlier one.
    if (score <= TodaysBest()) {
        return false;
    }
    engine::Settings::SetString(kBestDateKey, Today());
    engine::Settings::SetInt(kBestKey, score);
    return true;
}

}  // namespace DailyCourse

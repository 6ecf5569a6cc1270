#pragma once

#include <cstdint>

/// The seed of each run. The course of a run is drawn from its seed alone; the first run of a launch
/// plays the seed it is given (the command line's, or one drawn from the clock), each run after it one
/// derived from the one before, unless a seed is set for it (a challenge, the daily run, a replay).
class RunSeeds {
public:
    /// The next run started plays `seed`.
    static void SetNextRunSeed(std::uint64_t seed);
    /// The seed the next run will play.
    static std::uint64_t NextRunSeed();
    /// Called as a run starts: its seed, and the one after it derived from it.
    static std::uint64_t TakeNextRunSeed();
    /// The seed of the run playing or last played.
    static std::uint64_t CurrentRunSeed();
    /// The seed that follows `seed` (kept below 2^32, so that `--seed` can name it).
    static std::uint64_t Derive(std::uint64_t seed);
};

#pragma once

#include <cstdint>
#include <vector>

/// What a run ended with: its score, the coins it picked up, the ticks it lasted and a hash of the
/// final state of its world (see `RunStateHash`).
struct ReplayResult {
    int score = 0;
    int coins = 0;
    std::uint32_t ticks = 0;
    std::uint64_t hash = 0;

    bool operator==(const ReplayResult&) const = default;
};

/// A run's input: the simulation that played it, its seed, the character worn and the tick of every
/// tap (absolute ticks of the run, ascending), with the result the run claims.
struct Replay {
    std::uint32_t simVersion = 0;
    std::uint64_t seed = 0;
    int character = 0;
    std::vector<std::uint32_t> tapTicks;
    ReplayResult claimed;

    bool operator==(const Replay&) const = default;
};

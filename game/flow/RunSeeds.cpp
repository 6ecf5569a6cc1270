/*
 * Keeps the seed of the next run and that of the current one; taking the next makes it current and
 * derives its follower, so one starting seed fixes a whole chain of runs.
 */
#include "game/flow/RunSeeds.h"

#include "platform/core/StaticState.h"

namespace {
constexpr std::uint64_t kFirstSeed = 1;
engine::Static<std::uint64_t> nextSeed{kFirstSeed};
engine::Static<std::uint64_t> currentSeed{kFirstSeed};
}  // namespace

void RunSeeds::SetNextRunSeed(std::uint64_t seed) {
    nextSeed = seed;
}

std::uint64_t RunSeeds::NextRunSeed() {
    return nextSeed;
}

std::uint64_t RunSeeds::TakeNextRunSeed() {
    const std::uint64_t seed = nextSeed;
    currentSeed = seed;
    // Replaced if `SetNextRunSeed` is called before the next take.
    nextSeed = Derive(seed);
    return seed;
}

std::uint64_t RunSeeds::CurrentRunSeed() {
    return currentSeed;
}

std::uint64_t RunSeeds::Derive(std::uint64_t seed) {
    // SplitMix64's finaliser: neighbouring seeds lead to unrelated ones.
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // The mask keeps the low 32 bits.
    return z & 0xffffffffULL;
}

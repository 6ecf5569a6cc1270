#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A real run's replay, made by playing the game's own simulation, with what the run did.
struct MadeReplay {
    std::string code;
    uint64_t seed = 0;
    int score = 0;
    uint32_t ticks = 0;
    std::vector<int> scores;  ///< every score the run passed through, in order
};

/// `count` replays on the seeds from `firstSeed` on, taps at a fixed rhythm that differs by seed: quick
/// to make, all valid and all different (most score little).
std::vector<MadeReplay> MakeReplays(int count, uint64_t firstSeed);
/// `count` replays that score at least `minScore`, found by a tapper that tries taps before each death
/// and keeps the one that does best (seeds where it finds none are skipped).
std::vector<MadeReplay> MakeScoringReplays(int count, uint64_t firstSeed, int minScore = 3);

/// The replays of the checked-in corpus (runs the game's bot played), replayed here for their scores.
std::vector<MadeReplay> CorpusReplays();
/// Up to `count` long runs as players play them: the corpus's runs cut after their first N taps (from
/// all of them down to `minTaps`), each played to where it then ends. All valid, all different.
std::vector<MadeReplay> CorpusPrefixReplays(int count, size_t minTaps);

/// The replay with its claimed score moved by `delta` (its checksum made right again).
std::string ForgeScore(const std::string& code, int delta);
/// The replay moved to another seed, keeping its taps and its claim.
std::string WithSeed(const std::string& code, uint64_t seed);

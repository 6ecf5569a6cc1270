#pragma once

#include <string>
#include <vector>

/// `count` distinct valid replays of real runs (the game's simulation, taps at a rhythm per seed).
std::vector<std::string> MakeReplayBatch(int count);
/// `count` distinct valid replays of long runs, as players play them (the corpus's runs cut short).
std::vector<std::string> MakeLongReplayBatch(int count);
/// The mean length in ticks of the runs of the last batch made.
double ReplayBatchMeanTicks();
/// Registers `count` players on the server at `port` and signs each in: their tokens.
std::vector<std::string> SignUpMany(int port, int count);

#pragma once

#include <cstdint>

/// The version of the run's rules and tuning. Any change to how a run plays (a rule, a tuning value in
/// game/tuning/RunTuning.h, the physics settings, the order things happen in a step) takes a new number,
/// so an old replay is refused with a message instead of being played wrong; the checked-in corpus
/// (tests/game/replay/corpus.txt) is recorded again with it.
inline constexpr std::uint32_t kSimVersion = 2;

#pragma once

#include <cstdint>

namespace engine {
class Runtime;
}

/// A hash of the run's world as it stands: the bits of every body's position, rotation, velocity and
/// spin, in the order the bodies were made, with the score, the coins and the ticks. Two runs that end
/// in the same hash ended in the same state, bit for bit.
std::uint64_t RunStateHash(const engine::Runtime& runtime, int score, int coins, std::uint32_t ticks);

#pragma once

#include <cstdint>
#include <string_view>

namespace server {

/// The course seed of a UTC day ("2027-01-01"): the game's own daily course, so a run played on it
/// offline counts too. Below 2^32, so every client's number type holds it exactly.
uint64_t DailySeed(std::string_view day);

}  // namespace server

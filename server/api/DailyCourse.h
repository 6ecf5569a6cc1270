#pragma once

#include <cstdint>
#include <string_view>

namespace server {

/// The course seed of a UTC day ("2027-01-01"): the same on every server, below 2^31 so that every
/// client's number type holds it exactly.
uint64_t DailySeed(std::string_view day);

}  // namespace server

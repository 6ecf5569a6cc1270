#pragma once

#include <cstdint>
#include <limits>

namespace Quillo {

/// `a + b`, held at the 32-bit limits instead of overflowing (counters and balances never wrap).
constexpr int SaturatingAdd(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (sum < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(sum);
}

/// `a - b`, held at the 32-bit limits instead of overflowing.
constexpr int SaturatingSubtract(int a, int b) {
    const std::int64_t difference = static_cast<std::int64_t>(a) - b;
    if (difference > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (difference < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(difference);
}

}  // namespace Quillo

/*
 * Writes a time as the decimal of its 64-bit binary form and reads it back, always handing out a
 * time that is not marked UTC.
 */
#include "platform/system/StoredTime.h"

#include <charconv>
#include <cstdint>

namespace engine {

std::string ToStoredTimeText(const DateTime& local) {
    return std::to_string(local.ToBinary());
}

bool ParseStoredTimeText(const std::string& text, DateTime& outLocal) {
    std::int64_t binary = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, binary);
    // from_chars stops at the first character it cannot use: "12x" yields 12 without an error, and
    // only stop != end catches it.
    if (text.empty() || error != std::errc() || stop != end) {
        return false;
    }
    DateTime time;
    if (!DateTime::FromBinary(binary, time)) {
        return false;
    }
    outLocal = time.Kind() == DateTimeKind::Utc ? time.ToLocalTime() : time;
    return true;
}

}  // namespace engine

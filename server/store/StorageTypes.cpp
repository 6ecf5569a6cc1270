/*
 * Converts 64-bit ids to and from fixed-width hex text and builds the text that names a board key.
 * ParseIdText accepts just what IdDigits can produce.
 */
#include "server/store/StorageTypes.h"

namespace server {

std::array<char, 16> IdDigits(uint64_t id) {
    static const char* hex = "0123456789abcdef";
    std::array<char, 16> digits;
    // Filled from the last digit back, because the low four bits come off first: 26 gives fourteen
    // zeros, then '1' and 'a'.
    for (int i = 15; i >= 0; --i) {
        digits[size_t(i)] = hex[id & 15];
        id >>= 4;
    }
    return digits;
}

std::string IdText(uint64_t id) {
    std::array<char, 16> digits = IdDigits(id);
    return std::string(digits.data(), digits.size());
}

std::optional<uint64_t> ParseIdText(std::string_view text) {
    if (text.size() != 16) {
        return std::nullopt;
    }
    uint64_t id = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        id = id * 16 + uint64_t(digit);
    }
    return id;
}

std::string BoardKey::Text() const {
    const char* spanText = span == Span::Day ? "day" : span == Span::Week ? "week" : "all";
    return board + '/' + spanText + '/' + period;
}

}  // namespace server

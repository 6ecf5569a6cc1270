#include "server/api/PlayerName.h"

#include <cstdint>
#include <vector>

namespace server {

namespace {

// Decodes one UTF-8 sequence at `i`; false on malformed input (overlong, surrogates, out of range).
bool NextCodePoint(std::string_view text, size_t& i, uint32_t& cp) {
    auto byte = [&](size_t k) { return uint8_t(text[k]); };
    uint8_t lead = byte(i);
    if (lead < 0x80) {
        cp = lead;
        i += 1;
        return true;
    }
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    if (lead < 0xC2 || lead > 0xF4 || i + size_t(extra) >= text.size()) {
        return false;
    }
    cp = lead & (extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07);
    for (int k = 1; k <= extra; ++k) {
        uint8_t b = byte(i + size_t(k));
        if ((b & 0xC0) != 0x80) {
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        return false;
    }
    i += size_t(extra) + 1;
    return true;
}

bool Invisible(uint32_t cp) {
    struct Range {
        uint32_t first, last;
    };
    static const Range ranges[] = {
        {0x0000, 0x001F},    {0x007F, 0x009F},                    // control characters
        {0x00AD, 0x00AD},                                         // soft hyphen
        {0x034F, 0x034F},                                         // combining grapheme joiner
        {0x061C, 0x061C},                                         // Arabic letter mark
        {0x115F, 0x1160},    {0x3164, 0x3164}, {0xFFA0, 0xFFA0},  // Hangul fillers
        {0x17B4, 0x17B5},    {0x180B, 0x180F},                    // Khmer vowels, Mongolian selectors
        {0x2000, 0x200F},     // wide spaces, zero-width characters, direction marks
        {0x2028, 0x202F},     // separators, embeddings, narrow no-break space
        {0x205F, 0x206F},     // math space, invisible operators, deprecated formats
        {0x2800, 0x2800},     // blank Braille pattern
        {0x3000, 0x3000},     // ideographic space
        {0xE000, 0xF8FF},     // private use
        {0xFE00, 0xFE0F},     // variation selectors
        {0xFEFF, 0xFEFF},     // byte order mark
        {0xFFF0, 0xFFFF},     // specials
        {0x1D173, 0x1D17A},   // musical formatting
        {0xE0000, 0xE0FFF},   // tags, variation selectors supplement
        {0xF0000, 0x10FFFF},  // supplementary private use
    };
    for (const Range& r : ranges) {
        if (cp >= r.first && cp <= r.last) {
            return true;
        }
    }
    return false;
}

bool Space(uint32_t cp) {
    return cp == ' ' || cp == 0xA0;
}

}  // namespace

bool ValidPlayerName(std::string_view name, std::string& reason) {
    std::vector<uint32_t> points;
    size_t i = 0;
    while (i < name.size()) {
        uint32_t cp = 0;
        if (!NextCodePoint(name, i, cp)) {
            reason = "name is not valid UTF-8";
            return false;
        }
        if (Invisible(cp)) {
            reason = "name holds a control or invisible character";
            return false;
        }
        points.push_back(cp);
        if (points.size() > 16) {
            reason = "name is longer than 16 characters";
            return false;
        }
    }
    if (points.empty()) {
        reason = "name is empty";
        return false;
    }
    if (Space(points.front()) || Space(points.back())) {
        reason = "name starts or ends with a space";
        return false;
    }
    return true;
}

}  // namespace server

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// `body` with the replay format's checksum after it (FNV-1a, 32 bits, little-endian), so that a
/// fuzzer's damaged contents get past the checksum to the decoder's checks and to the verifier.
inline std::string SealedReplay(std::string_view body) {
    std::uint32_t hash = 2166136261u;
    for (const char c : body) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    std::string bytes(body);
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<char>((hash >> (8 * i)) & 0xff));
    }
    return bytes;
}

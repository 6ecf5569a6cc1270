/*
 * Turns a Replay into bytes and then base64url text, and back. Encoding appends the fields in a
 * fixed order and closes with a checksum of them. Decoding peels the layers off: spaces and link,
 * text to bytes, checksum, format, then the fields with their ranges. Each refusal sets a reason
 * and returns nothing, so a Replay comes out only when the whole input was read. The two byte
 * functions must change together, and a change of layout needs a new kFormatVersion.
 */
#include "game/replay/ReplayCode.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::uint8_t kFormatVersion = 1;
// The longest code a caller may give: far above any real run's, so a huge paste is refused at once.
constexpr std::size_t kMaxCodeLength = 64 * 1024;
constexpr std::size_t kChecksumBytes = 4;
// A character's position is its 6-bit value; the last two, - for 62 and _ for 63, need no escaping
// in a link.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// FNV-1a, 32 bits: catches a mistyped or cut code; it is no signature (the verifier re-plays the run).
std::uint32_t Checksum(std::string_view bytes) {
    std::uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        // The cast keeps bytes above 0x7f from being sign-extended where char is signed, which
        // would make the sum differ between platforms; the product wraps at 32 bits, as FNV-1a
        // expects.
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return hash;
}

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xac 0x02,
// and 0 still takes one byte.
void PutVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// Folds the sign into the lowest bit so small negatives stay short: 0, -1, 1, -2 become 0, 1, 2,
// 3.
std::uint64_t ZigZag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::int64_t UnZigZag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

// A cursor over bytes it does not own, so they must outlive it. Its reads return false when the
// bytes run out; the position may then lie inside a number, so a caller gives up after a failure.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool Byte(std::uint8_t& value) {
        if (at_ >= bytes_.size()) {
            return false;
        }
        value = static_cast<std::uint8_t>(bytes_[at_++]);
        return true;
    }
    bool Varint(std::uint64_t& value) {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t byte;
            if (!Byte(byte)) {
                return false;
            }
            const std::uint64_t bits = byte & 0x7f;
            // The tenth byte lands at shift 63, where one bit is left, so a larger value would
            // lose bits; a tenth byte that still asks for more falls out of the loop and fails
            // too.
            if (shift == 63 && bits > 1) {
                return false;
            }
            value |= bits << shift;
            if ((byte & 0x80) == 0) {
                // Only the shortest form: a padded number would give one replay two codes.
                return byte != 0 || shift == 0;
            }
        }
        return false;
    }
    bool Fixed64(std::uint64_t& value) {
        value = 0;
        for (int i = 0; i < 8; ++i) {
            std::uint8_t byte;
            if (!Byte(byte)) {
                return false;
            }
            value |= static_cast<std::uint64_t>(byte) << (8 * i);
        }
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// Shifts bytes in and takes six bits at a time, filling a last partial group with zero bits: the
// single byte 0xff gives 63 and 48, that is _w. Stale bits above the current ones are masked off.
std::string Base64Url(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : bytes) {
        buffer = (buffer << 8) | static_cast<std::uint8_t>(c);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(buffer >> bits) & 0x3f]);
        }
    }
    if (bits > 0) {
        out.push_back(kAlphabet[(buffer << (6 - bits)) & 0x3f]);
    }
    return out;
}

std::optional<std::string> FromBase64Url(std::string_view text) {
    std::array<int, 256> value;
    // Characters outside the alphabet keep -1 and are refused, padding signs and inner spaces
    // included.
    value.fill(-1);
    for (int i = 0; i < 64; ++i) {
        value[static_cast<std::uint8_t>(kAlphabet[i])] = i;
    }
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const int v = value[static_cast<std::uint8_t>(c)];
        if (v < 0) {
            return std::nullopt;
        }
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xff));
        }
    }
    // A lone leftover character, or leftover bits that are not zero, is no encoding of whole bytes.
    if (bits >= 6 || (buffer & ((1u << bits) - 1u)) != 0) {
        return std::nullopt;
    }
    return out;
}

std::string_view Trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The code of a link `...#r=CODE` or `...#c=CODE`, or the text itself when it is no link.
std::string_view CodeOf(std::string_view text) {
    // A fragment of another form hands back the whole text, which the decoder then refuses because
    // # is not in the alphabet.
    const std::size_t hash = text.rfind('#');
    if (hash == std::string_view::npos) {
        return text;
    }
    const std::string_view fragment = text.substr(hash + 1);
    if (fragment.size() >= 2 && (fragment[0] == 'r' || fragment[0] == 'c') && fragment[1] == '=') {
        return fragment.substr(2);
    }
    return text;
}

}  // namespace

std::string EncodeReplayBytes(const Replay& replay) {
    std::string out;
    out.push_back(static_cast<char>(kFormatVersion));
    PutVarint(out, replay.simVersion);
    PutVarint(out, replay.seed);
    PutVarint(out, static_cast<std::uint64_t>(replay.character < 0 ? 0 : replay.character));
    PutVarint(out, replay.tapTicks.size());
    std::uint32_t last = 0;
    for (const std::uint32_t tick : replay.tapTicks) {
        // Ticks 10, 25, 27 are written as 10, 15, 2, one byte each. The list must rise: a lower
        // tick would wrap to a huge delta, and a repeated one gives a 0 that decoding refuses.
        PutVarint(out, tick - last);
        last = tick;
    }
    PutVarint(out, ZigZag(replay.claimed.score));
    PutVarint(out, ZigZag(replay.claimed.coins));
    PutVarint(out, replay.claimed.ticks);
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((replay.claimed.hash >> (8 * i)) & 0xff));
    }
    // Taken before its own bytes are appended, so it covers the format byte and the fields.
    const std::uint32_t sum = Checksum(out);
    for (std::size_t i = 0; i < kChecksumBytes; ++i) {
        out.push_back(static_cast<char>((sum >> (8 * i)) & 0xff));
    }
    return out;
}

std::string EncodeReplayCode(const Replay& replay) {
    return Base64Url(EncodeReplayBytes(replay));
}

std::optional<Replay> DecodeReplayBytes(std::string_view bytes, std::string& reason) {
    // One format byte and four checksum bytes are the least; this also keeps the subtraction below
    // from wrapping and lets the format read succeed.
    if (bytes.size() < 1 + kChecksumBytes) {
        reason = "not a replay (too short)";
        return std::nullopt;
    }
    const std::string_view body = bytes.substr(0, bytes.size() - kChecksumBytes);
    std::uint32_t stored = 0;
    for (std::size_t i = 0; i < kChecksumBytes; ++i) {
        stored |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[body.size() + i])) << (8 * i);
    }
    if (stored != Checksum(body)) {
        reason = "bad checksum (the code is damaged or incomplete)";
        return std::nullopt;
    }
    Reader in(body);
    std::uint8_t format = 0;
    in.Byte(format);
    if (format != kFormatVersion) {
        reason = "unknown replay format " + std::to_string(format) + " (this game reads format " +
                 std::to_string(kFormatVersion) + ")";
        return std::nullopt;
    }
    Replay replay;
    std::uint64_t simVersion = 0;
    std::uint64_t character = 0;
    std::uint64_t taps = 0;
    if (!in.Varint(simVersion) || !in.Varint(replay.seed) || !in.Varint(character) || !in.Varint(taps)) {
        reason = "not a replay (its header is cut short)";
        return std::nullopt;
    }
    // Checked at 64 bits, before the casts below could cut a large value down to one that looks
    // valid.
    if (simVersion > 0xffffffffu || character > 1024) {
        reason = "not a replay (its header is out of range)";
        return std::nullopt;
    }
    replay.simVersion = static_cast<std::uint32_t>(simVersion);
    replay.character = static_cast<int>(character);
    // Every tap takes at least one byte: a count beyond what is left is a lie, refused before any storage.
    if (taps > body.size() || taps > kMaxReplayTicks) {
        reason = "not a replay (more taps than it holds)";
        return std::nullopt;
    }
    replay.tapTicks.reserve(static_cast<std::size_t>(taps));
    std::uint64_t tick = 0;
    for (std::uint64_t i = 0; i < taps; ++i) {
        std::uint64_t delta = 0;
        if (!in.Varint(delta)) {
            reason = "not a replay (its taps are cut short)";
            return std::nullopt;
        }
        // The first tap may be at tick 0, later ones must advance. Testing delta by itself first
        // keeps tick + delta at 360000 or less, far from overflow; the limit is 180000.
        if ((i > 0 && delta == 0) || delta > kMaxReplayTicks || tick + delta > kMaxReplayTicks) {
            reason = "taps after any run could have ended";
            return std::nullopt;
        }
        tick += delta;
        replay.tapTicks.push_back(static_cast<std::uint32_t>(tick));
    }
    std::uint64_t score = 0;
    std::uint64_t coins = 0;
    std::uint64_t ticks = 0;
    if (!in.Varint(score) || !in.Varint(coins) || !in.Varint(ticks) || !in.Fixed64(replay.claimed.hash)) {
        reason = "not a replay (its result is cut short)";
        return std::nullopt;
    }
    const std::int64_t claimedScore = UnZigZag(score);
    const std::int64_t claimedCoins = UnZigZag(coins);
    if (claimedScore < 0 || claimedScore > kMaxReplayTicks || claimedCoins < 0 ||
        claimedCoins > kMaxReplayTicks) {
        reason = "not a replay (its result is out of range)";
        return std::nullopt;
    }
    if (ticks > kMaxReplayTicks) {
        reason = "a run longer than any this game plays (" + std::to_string(ticks) + " ticks)";
        return std::nullopt;
    }
    // The checksum would accept extra bytes that it covers, so the end is tested by itself.
    if (!in.AtEnd()) {
        reason = "not a replay (bytes after its end)";
        return std::nullopt;
    }
    replay.claimed.score = static_cast<int>(claimedScore);
    replay.claimed.coins = static_cast<int>(claimedCoins);
    replay.claimed.ticks = static_cast<std::uint32_t>(ticks);
    return replay;
}

std::optional<Replay> DecodeReplayCode(std::string_view codeOrLink, std::string& reason) {
    // Measured on the raw text, link and spaces included, before anything scans it.
    if (codeOrLink.size() > kMaxCodeLength) {
        reason = "not a replay (far too long)";
        return std::nullopt;
    }
    const std::string_view code = CodeOf(Trim(codeOrLink));
    if (code.empty()) {
        reason = "not a replay (empty)";
        return std::nullopt;
    }
    const std::optional<std::string> bytes = FromBase64Url(code);
    if (!bytes) {
        reason = "not a replay (not a base64url code)";
        return std::nullopt;
    }
    return DecodeReplayBytes(*bytes, reason);
}

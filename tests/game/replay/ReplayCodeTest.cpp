/*
 * Tests the replay codec in both its forms, raw bytes and the text code made from them. Good
 * replays must survive the round trip, stay small, and be refused once damaged. Since a checksum
 * in the last four bytes guards the contents, tests that aim at a later check edit the bytes and
 * then pass them through Resealed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/replay/ReplayCode.h"

namespace {

// The default seed takes five varint bytes and the character one. BadInputGetsAPlainReason cuts at
// those offsets, so a seed of 2^35 or more would shift them.
Replay Sample(std::vector<std::uint32_t> taps, std::uint64_t seed = 1496452567) {
    Replay replay;
    replay.simVersion = 1;
    replay.seed = seed;
    replay.character = 3;
    replay.tapTicks = std::move(taps);
    replay.claimed = {61, 4, 1800, 0x8973cf935189baeaULL};
    return replay;
}

// A 60-point run taps about 40 times, some 40 ticks apart.
std::vector<std::uint32_t> SixtyPointTaps() {
    std::vector<std::uint32_t> taps;
    for (std::uint32_t i = 0; i < 42; ++i) {
        // The i % 7 term makes the gaps uneven: mostly 42 ticks, but 35 where it falls from 6 to
        // 0, as from 282 to 317.
        taps.push_back(30 + i * 41 + (i % 7));
    }
    return taps;
}

// A code with its checksum made right again, so the decoder reads past it.
std::string Resealed(std::string bytes) {
    // Drops the old checksum, then appends a 32-bit FNV-1a hash of the rest, low byte first. The
    // input must hold at least four bytes, or the unsigned size would wrap.
    bytes.resize(bytes.size() - 4);
    std::uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<char>((hash >> (8 * i)) & 0xff));
    }
    return bytes;
}

TEST(ReplayCodeTest, EveryReplayComesBackAsItWentInFromItsCodeOrALink) {
    const Replay cases[] = {
        Sample({}),
        Sample({0}),
        Sample({0, 1, 2, 500, 70000}),
        Sample(SixtyPointTaps(), 0xffffffffffffffffULL),
    };
    for (const Replay& replay : cases) {
        const std::string code = EncodeReplayCode(replay);
        SCOPED_TRACE(code);
        EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        for (const std::string& text : {code, "  " + code + "\n", "https://blockhop.example/play#r=" + code,
                                        "http://127.0.0.1:8080/#c=" + code}) {
            std::string reason;
            const std::optional<Replay> back = DecodeReplayCode(text, reason);
            ASSERT_TRUE(back.has_value()) << reason;
            EXPECT_EQ(*back, replay);
        }
    }
}

TEST(ReplayCodeTest, ASixtyPointRunFitsInAHundredBytes) {
    const Replay replay = Sample(SixtyPointTaps());
    EXPECT_LE(EncodeReplayBytes(replay).size(), 100u);
    // Base64 spends four characters on three bytes, so 100 bytes without padding come to 134.
    EXPECT_LT(EncodeReplayCode(replay).size(), 140u);
}

TEST(ReplayCodeTest, EveryCutAndEveryFlippedBitIsRefused) {
    const std::string bytes = EncodeReplayBytes(Sample({3, 50, 97}));
    std::string reason;
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_FALSE(DecodeReplayBytes(bytes.substr(0, length), reason)) << "cut at " << length;
    }
    for (std::size_t i = 0; i < bytes.size() * 8; ++i) {
        std::string flipped = bytes;
        // Bit 19, for example, is bit 3 of byte 2. The last 32 flips hit the stored checksum
        // itself.
        flipped[i / 8] = static_cast<char>(flipped[i / 8] ^ (1 << (i % 8)));
        EXPECT_FALSE(DecodeReplayBytes(flipped, reason)) << "bit " << i;
    }
}

TEST(ReplayCodeTest, BadInputGetsAPlainReason) {
    const std::string good = EncodeReplayBytes(Sample({3, 50}));
    std::string futureFormat = good;
    futureFormat[0] = 2;
    // Tap count far beyond what the bytes hold: the varint for 10^6 where the count goes.
    std::string millionTaps = good.substr(0, 1 + 1 + 5 + 1);  // format, sim, seed (5 bytes), character
    // In groups of seven bits, low first: 64 + 4 * 128 + 61 * 16384 = 1000000.
    millionTaps += std::string("\xc0\x84\x3d", 3);
    // The four zero bytes only hold the checksum's place, as Resealed cuts off the last four.
    millionTaps += good.substr(8, 3) + std::string(4, '\0');
    // The encoder writes the excessive tick count with a matching checksum, so the refusal has to
    // come from the decoder's limit.
    std::string tooLong = EncodeReplayBytes([] {
        Replay r = Sample({1});
        r.claimed.ticks = kMaxReplayTicks + 1;
        return r;
    }());
    const struct {
        const char* name;
        std::string text;
        // True sends the text to the byte decoder, false to the code decoder.
        bool bytes;
        const char* says;
    } cases[] = {
        {"empty", "", false, "empty"},
        {"not base64url", "hello world!", false, "not a base64url code"},
        {"a link to nothing", "http://127.0.0.1/#r=", false, "empty"},
        {"one character", "A", false, "not a base64url code"},
        {"far too long", std::string(100000, 'A'), false, "far too long"},
        {"a damaged code", good.substr(0, good.size() - 1) + "x", true, "bad checksum"},
        {"a future format", Resealed(futureFormat), true, "unknown replay format 2"},
        {"a million taps", Resealed(millionTaps), true, "more taps than it holds"},
        {"an endless run", tooLong, true, "a run longer than any"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        const std::optional<Replay> replay =
            c.bytes ? DecodeReplayBytes(c.text, reason) : DecodeReplayCode(c.text, reason);
        EXPECT_FALSE(replay.has_value());
        EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
    }
}

}  // namespace

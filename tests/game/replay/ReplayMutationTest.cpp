#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "game/replay/ReplayCode.h"
#include "game/replay/ReplayVerifier.h"
#include "tests/game/replay/ReplayCorpus.h"

namespace {

// A small generator of its own, so the cases are the same on every run of the test.
class Mutator {
public:
    std::uint32_t Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : Next() % n; }

    void Mutate(std::string& bytes) {
        const int edits = 1 + static_cast<int>(Below(4));
        for (int i = 0; i < edits && !bytes.empty(); ++i) {
            const std::size_t at = Below(bytes.size());
            switch (Below(5)) {
                case 0:
                    bytes[at] = static_cast<char>(bytes[at] ^ (1 << Below(8)));
                    break;
                case 1:
                    bytes.erase(at, 1);
                    break;
                case 2:
                    bytes.insert(at, 1, static_cast<char>(Next()));
                    break;
                case 3:
                    bytes.insert(at, bytes.substr(at, Below(16)));
                    break;
                default:
                    bytes[at] = static_cast<char>(0xff);
                    break;
            }
        }
    }

private:
    std::uint64_t state_ = 0x9e3779b97f4a7c15ULL;
};

// The checksum made right again, so that damaged contents reach the decoder's checks and the verifier.
std::string Resealed(std::string bytes) {
    if (bytes.size() < 4) {
        return bytes;
    }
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

// Damaged replays (bits flipped, bytes cut, inserted and repeated, with and without a checksum that
// fits) are refused or played, never crash or run on: each verdict is one line with a reason, and
// what decodes encodes back to the same bytes.
TEST(ReplayMutationTest, DamagedReplaysAreRefusedOrPlayedNeverCrash) {
    const std::vector<CorpusEntry> corpus = ReadCorpus();
    ASSERT_FALSE(corpus.empty());
    Mutator mutator;
    int decoded = 0;
    int played = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string reason;
        const std::optional<Replay> original =
            DecodeReplayCode(corpus[static_cast<std::size_t>(i) % corpus.size()].code, reason);
        ASSERT_TRUE(original.has_value()) << reason;
        std::string bytes = EncodeReplayBytes(*original);
        mutator.Mutate(bytes);
        if (i % 2 == 0) {
            bytes = Resealed(bytes);
        }
        const std::optional<Replay> replay = DecodeReplayBytes(bytes, reason);
        if (!replay) {
            EXPECT_FALSE(reason.empty());
            continue;
        }
        ++decoded;
        EXPECT_EQ(EncodeReplayBytes(*replay), bytes);
        // Playing every one would take long; a spread of them shows the verifier takes any.
        if (decoded % 8 == 1) {
            ++played;
            const ReplayVerdict verdict = VerifyReplay(*replay);
            const std::string json = ReplayVerdictJson(verdict);
            EXPECT_EQ(json.find('\n'), std::string::npos);
            EXPECT_TRUE(verdict.valid || !verdict.reason.empty()) << json;
        }
    }
    EXPECT_GT(decoded, 100);
    EXPECT_GT(played, 10);
}

}  // namespace

/*
 * Replays from a corpus are decoded, played again by the verifier and judged by whether the result
 * equals the one they claim. The whole corpus is checked as it stands. The other tests build on
 * its first entry, either with one thing changed so that the verdict must be a refusal, or
 * unchanged so that the verdict's JSON can be compared in full.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/replay/ReplayCode.h"
#include "game/replay/ReplayVerifier.h"
#include "game/replay/SimVersion.h"
#include "tests/game/replay/ReplayCorpus.h"

namespace {

// A code that cannot be decoded fails the test but still returns a default Replay, since EXPECT
// does not stop the caller. A test that indexes the taps has to assert their number first.
Replay FirstOfCorpus() {
    std::string reason;
    const std::optional<Replay> replay = DecodeReplayCode(ReadCorpus().at(0).code, reason);
    EXPECT_TRUE(replay.has_value()) << reason;
    return replay.value_or(Replay{});
}

TEST(ReplayVerifierTest, EveryReplayOfTheCorpusPlaysToItsHash) {
    const std::vector<CorpusEntry> corpus = ReadCorpus();
    ASSERT_GE(corpus.size(), 20u);
    for (const CorpusEntry& entry : corpus) {
        SCOPED_TRACE(entry.code);
        const ReplayVerdict verdict = VerifyReplayCode(entry.code);
        ASSERT_TRUE(verdict.valid) << verdict.reason;
        EXPECT_EQ(HashHex(verdict.simulated.hash), entry.hash);
        // The hash above is held to the corpus entry; this holds the whole result to what the code
        // itself claims.
        EXPECT_EQ(verdict.simulated, verdict.replay.claimed);
    }
}

TEST(ReplayVerifierTest, AReplayThatDoesNotPlayAsItClaimsIsRefusedWithItsReason) {
    const Replay good = FirstOfCorpus();
    ASSERT_GE(good.tapTicks.size(), 3u);
    const auto changed = [&](auto change) {
        Replay replay = good;
        change(replay);
        return replay;
    };
    // With a last tap at tick 200, the run cut short claims 201 ticks: every tap still fits, so
    // the refusal is for a run that had not ended. The tap after the end falls on the claimed tick
    // count itself, the first tick outside the run when ticks count from 0.
    const struct {
        const char* name;
        Replay replay;
        const char* says;
    } cases[] = {
        {"a higher score", changed([](Replay& r) { r.claimed.score += 1; }), "claimed result differs"},
        {"more coins", changed([](Replay& r) { r.claimed.coins += 1; }), "claimed result differs"},
        {"another final state", changed([](Replay& r) { r.claimed.hash ^= 1; }), "claimed result differs"},
        {"a tap moved by a tick", changed([](Replay& r) { r.tapTicks[1] += 1; }), "claimed result differs"},
        {"a run cut short", changed([](Replay& r) { r.claimed.ticks = r.tapTicks.back() + 1; }),
         "had not ended"},
        {"a tap after the end", changed([](Replay& r) { r.tapTicks.push_back(r.claimed.ticks); }),
         "taps after the run ended"},
        {"taps out of order", changed([](Replay& r) { std::swap(r.tapTicks[0], r.tapTicks[1]); }),
         "taps out of order"},
        {"another simulation", changed([](Replay& r) { r.simVersion = kSimVersion + 1; }),
         "another version of the game"},
        {"a run of no ticks", changed([](Replay& r) { r.claimed.ticks = 0; }), "cannot be played"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplayVerdict verdict = VerifyReplay(c.replay);
        EXPECT_FALSE(verdict.valid);
        EXPECT_NE(verdict.reason.find(c.says), std::string::npos) << verdict.reason;
        const std::string json = ReplayVerdictJson(verdict);
        // rfind from position 0 can match only at the very start, so this tests the prefix.
        EXPECT_EQ(json.rfind("{\"valid\":false,\"reason\":\"", 0), 0u) << json;
    }
}

TEST(ReplayVerifierTest, AValidVerdictIsOneLineOfJsonNamingTheRun) {
    const Replay good = FirstOfCorpus();
    const ReplayVerdict verdict = VerifyReplay(good);
    ASSERT_TRUE(verdict.valid) << verdict.reason;
    EXPECT_EQ(ReplayVerdictJson(verdict), "{\"valid\":true,\"seed\":" + std::to_string(good.seed) +
                                              ",\"score\":" + std::to_string(good.claimed.score) +
                                              ",\"coins\":" + std::to_string(good.claimed.coins) +
                                              ",\"ticks\":" + std::to_string(good.claimed.ticks) +
                                              ",\"hash\":\"" + HashHex(good.claimed.hash) + "\"}");
    // The same replay again, in the same process, plays the same.
    EXPECT_EQ(VerifyReplay(good).simulated, verdict.simulated);
}

}  // namespace

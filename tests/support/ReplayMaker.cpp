/*
 * Makes replay codes for tests by running the real simulation, so that claims match what the taps
 * produce. Play() is the common step: it simulates a seed with taps, collects the scores reported
 * on the way and encodes the outcome. The makers differ in where taps come from: a steady rhythm,
 * a search for points, or a stored corpus and its shortened runs. ForgeScore() and WithSeed()
 * instead edit a finished code without simulating it again. Scores pass through one static list,
 * so runs must not overlap.
 */
#include "tests/support/ReplayMaker.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "game/progress/ScoreManager.h"
#include "game/replay/ReplayCode.h"
#include "game/replay/ReplayVerifier.h"
#include "game/replay/SimVersion.h"
#include "platform/core/StaticState.h"

namespace {

std::vector<int>& Seen() {
    static std::vector<int> scores;
    return scores;
}

void OnScore(int score) {
    Seen().push_back(score);
}

// The simulation resets static state, listeners included, before and after each run: a listener that
// registers its own reset comes back after every one.
void Listen() {
    static bool listening = false;
    // Registration happens once per process; later calls do nothing.
    if (!listening) {
        listening = true;
        engine::StaticState::Register([] { Quillo::ScoreManager::ScoreUpdated.Add(&OnScore); });
        Quillo::ScoreManager::ScoreUpdated.Add(&OnScore);
    }
}

// Plays `taps` on `seed` to the run's end: the replay of that run, with its result as the claim.
bool Play(uint64_t seed, std::vector<uint32_t> taps, MadeReplay& made, int character = 0) {
    Listen();
    Replay replay;
    replay.simVersion = kSimVersion;
    replay.seed = seed;
    replay.character = character;
    replay.tapTicks = taps;
    // The real length is not known yet, so the claim starts at the maximum and is replaced by the
    // result below.
    replay.claimed.ticks = kMaxReplayTicks;
    // The list outlives each run; without this, scores of earlier runs would end up in
    // `made.scores`.
    Seen().clear();
    ReplayResult result;
    std::string reason;
    if (!SimulateReplay(replay, result, reason)) {
        return false;
    }
    // Taps from the final tick on are dropped before encoding: in a run of 120 ticks a tap at 119
    // stays and one at 120 goes.
    std::erase_if(replay.tapTicks, [&](uint32_t tick) { return tick >= result.ticks; });
    replay.claimed = result;
    made.code = EncodeReplayCode(replay);
    made.seed = seed;
    made.score = result.score;
    made.ticks = result.ticks;
    made.scores = Seen();
    return true;
}

}  // namespace

std::vector<MadeReplay> MakeReplays(int count, uint64_t firstSeed) {
    std::vector<MadeReplay> replays;
    // At most four seeds are tried for each replay wanted, so the result can be shorter than
    // `count`.
    for (uint64_t seed = firstSeed; int(replays.size()) < count && seed < firstSeed + uint64_t(count) * 4;
         ++seed) {
        std::vector<uint32_t> taps;
        // Spacing runs from 30 to 69 ticks by seed: seed 45 taps at 35, 70 and so on up to 4970.
        uint32_t rhythm = 30 + uint32_t(seed % 40);
        for (uint32_t tick = rhythm; tick < 5000; tick += rhythm) {
            taps.push_back(tick);
        }
        MadeReplay made;
        if (Play(seed, taps, made)) {
            replays.push_back(made);
        }
    }
    return replays;
}

// A greedy search: each round adds the one tap that most improves the run, until the score is
// reached. Every candidate is a full simulation, so cost grows quickly with `minScore`. Seeds that
// stall are left out, and at most eight are tried per replay wanted.
std::vector<MadeReplay> MakeScoringReplays(int count, uint64_t firstSeed, int minScore) {
    std::vector<MadeReplay> replays;
    for (uint64_t seed = firstSeed; int(replays.size()) < count && seed < firstSeed + uint64_t(count) * 8;
         ++seed) {
        std::vector<uint32_t> taps;
        MadeReplay current;
        if (!Play(seed, taps, current)) {
            continue;
        }
        for (int round = 0; round < 4 * minScore + 8 && current.score < minScore; ++round) {
            uint32_t earliest = taps.empty() ? 1 : taps.back() + 4;
            // Only the last 90 ticks before the run's end are searched, at least 4 ticks after the
            // previous tap. With an end at 400 and a last tap at 350, the search starts at 354,
            // not 310. The comparison keeps the unsigned subtraction from wrapping on short runs.
            uint32_t from = current.ticks > 90 ? std::max(earliest, current.ticks - 90) : earliest;
            MadeReplay best = current;
            std::vector<uint32_t> bestTaps;
            for (uint32_t tick = from; tick + 1 < current.ticks; tick += 3) {
                std::vector<uint32_t> tried = taps;
                tried.push_back(tick);
                MadeReplay attempt;
                // A higher score wins; at an equal score the run must last more than 10 ticks
                // longer, so against 300 ticks 310 is not enough but 311 is.
                if (Play(seed, tried, attempt) &&
                    (attempt.score > best.score ||
                     (attempt.score == best.score && attempt.ticks > best.ticks + 10))) {
                    best = attempt;
                    bestTaps = tried;
                }
            }
            // No tap helped, and another round would search the same ticks again.
            if (bestTaps.empty()) {
                break;
            }
            taps = bestTaps;
            current = best;
        }
        if (current.score >= minScore) {
            replays.push_back(current);
        }
    }
    return replays;
}

std::string ForgeScore(const std::string& code, int delta) {
    std::string reason;
    auto replay = DecodeReplayCode(code, reason);
    if (!replay) {
        return code;
    }
    // Only the claim changes; seed and taps stay, so simulating them still gives the old score. A
    // code that cannot be decoded comes back unchanged.
    replay->claimed.score += delta;
    return EncodeReplayCode(*replay);
}

std::string WithSeed(const std::string& code, uint64_t seed) {
    std::string reason;
    auto replay = DecodeReplayCode(code, reason);
    if (!replay) {
        return code;
    }
    // Taps and claim still belong to the old seed.
    replay->seed = seed;
    return EncodeReplayCode(*replay);
}

std::vector<MadeReplay> CorpusReplays() {
    const char* source = std::getenv("BLOCKHOP_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/tests/game/replay/corpus.txt");
    std::vector<MadeReplay> replays;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // The code is the last space-separated field; in a line without spaces, rfind's npos plus
        // 1 wraps to 0 and the whole line is taken.
        std::string code = line.substr(line.rfind(' ') + 1);
        std::string reason;
        auto replay = DecodeReplayCode(code, reason);
        MadeReplay made;
        // An entry counts only if playing it again gives the identical code, so one whose outcome
        // has changed is left out.
        if (replay && Play(replay->seed, replay->tapTicks, made, replay->character) && made.code == code) {
            replays.push_back(made);
        }
    }
    return replays;
}

std::vector<MadeReplay> CorpusPrefixReplays(int count, size_t minTaps) {
    std::vector<Replay> corpus;
    for (const MadeReplay& made : CorpusReplays()) {
        std::string reason;
        if (auto replay = DecodeReplayCode(made.code, reason)) {
            corpus.push_back(*replay);
        }
    }
    // Cut every run one tap shorter in turn, so that long and shorter runs mix at any count.
    std::vector<MadeReplay> replays;
    for (size_t cut = 0; int(replays.size()) < count; ++cut) {
        bool any = false;
        for (const Replay& replay : corpus) {
            // With `minTaps` 10, a run of 12 taps is used with 12, 11 and 10 taps, then skipped.
            // The check also keeps `cut` within the tap list.
            if (replay.tapTicks.size() < minTaps + cut || int(replays.size()) >= count) {
                continue;
            }
            any = true;
            std::vector<uint32_t> taps(replay.tapTicks.begin(), replay.tapTicks.end() - long(cut));
            MadeReplay made;
            if (Play(replay.seed, taps, made, replay.character)) {
                replays.push_back(made);
            }
        }
        // No run is long enough any more; without this, an empty or short corpus would loop
        // forever.
        if (!any) {
            break;
        }
    }
    return replays;
}

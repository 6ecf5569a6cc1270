/*
 * Checks a replay by playing it again: it builds a fresh world, feeds it the recorded seed and
 * taps, and compares how that run ends with the claim. VerifyReplayCode decodes and hands on to
 * VerifyReplay, which calls SimulateReplay and turns a difference into a reason. SimulateReplay
 * works on static state shared across the process, so it resets that before and after the run and
 * cannot overlap with another one. ReplayVerdictJson renders the verdict as text.
 */
#include "game/replay/ReplayVerifier.h"

#include <cstdio>
#include <memory>

#include "game/course/SliderSpawner.h"
#include "game/flow/GameManager.h"
#include "game/flow/RunSeeds.h"
#include "game/player/RunTaps.h"
#include "game/replay/ReplayCode.h"
#include "game/replay/RunRecorder.h"
#include "game/replay/SimVersion.h"
#include "game/run/RunWorld.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr const char* kReplaySceneName = "Replay";
constexpr int kReplayPairsAhead = 256;

std::string JsonEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // A backslash, u and four digits take six characters and the terminator a seventh, so
            // 8 are enough.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Refuses what no run of this simulation could have played, before any work.
bool Playable(const Replay& replay, std::string& reason) {
    if (replay.simVersion != kSimVersion) {
        reason = "made by another version of the game (simulation " + std::to_string(replay.simVersion) +
                 "; this one plays " + std::to_string(kSimVersion) + ")";
        return false;
    }
    if (replay.claimed.ticks == 0 || replay.claimed.ticks > kMaxReplayTicks) {
        reason = "a run of " + std::to_string(replay.claimed.ticks) + " ticks cannot be played";
        return false;
    }
    // A Replay may be handed in without passing the decoder, so the order is tested here too. In a
    // run of 100 ticks taps may fall on 0 to 99; one at 100 is refused.
    std::uint32_t last = 0;
    for (std::size_t i = 0; i < replay.tapTicks.size(); ++i) {
        const std::uint32_t tick = replay.tapTicks[i];
        if (i > 0 && tick <= last) {
            reason = "taps out of order";
            return false;
        }
        if (tick >= replay.claimed.ticks) {
            reason = "taps after the run ended";
            return false;
        }
        last = tick;
    }
    return true;
}

}  // namespace

bool SimulateReplay(const Replay& replay, ReplayResult& result, std::string& reason, float* endHeight) {
    if (!Playable(replay, reason)) {
        return false;
    }
    // Comes after Playable, so a refused replay leaves the static state untouched.
    engine::StaticState::ResetAll();
    bool ended = false;
    {
        // Declared before the physics world, which is built on it, so that it is destroyed after
        // it.
        engine::Runtime runtime;
        // A run's world keeps a few dozen pairs (18 in the corpus's runs); room for many more would cost
        // every verification its making.
        engine::PhysicsWorld::Settings settings;
        settings.pairsAhead = kReplayPairsAhead;
        engine::PhysicsWorld physics(runtime, settings);
        runtime.RegisterScene(kReplaySceneName, [](engine::Runtime& rt) {
            ComposeRunWorld(rt, RunDress{});
            rt.CreateObject("RunRecorder")->AddComponent<RunRecorder>();
        });
        runtime.LoadSceneNow(kReplaySceneName);
        const float tick = runtime.FixedDeltaTime();
        // The first frame starts the world's components; the run starts after it, as a press on play does.
        runtime.Step(tick);
        // The seed and the taps must be in place before StartGame, as the steps after it already
        // play the run.
        RunSeeds::SetNextRunSeed(replay.seed);
        RunTaps::PlayScript(replay.tapTicks);
        GameManager* game = GameManager::Instance();
        if (game != nullptr) {
            game->StartGame();
            // Each frame of exactly one tick runs exactly one physics step. The claim bounds the work: a run
            // still going after its claimed end is no run it claims.
            for (std::uint32_t i = 0; i < replay.claimed.ticks && game->GetGameState() == GameState::Playing;
                 ++i) {
                runtime.Step(tick);
            }
            // A run that ends early also counts as ended here, and VerifyReplay's comparison then
            // judges its claim. A run still Playing, or no GameManager, leaves this false.
            ended = game->GetGameState() == GameState::GameOver;
        }
        if (ended) {
            const auto* recorder = runtime.Find("RunRecorder")->GetComponent<RunRecorder>();
            // Copied out now, as the recorder goes with the objects destroyed below.
            result = recorder->Current().claimed;
            if (const SliderSpawner* spawner = SliderSpawner::Instance();
                spawner != nullptr && endHeight != nullptr) {
                *endHeight = spawner->spawnPosition.y;
            }
        }
        // Objects go while the runtime and the physics world still exist; leaving the block then
        // destroys those two.
        runtime.DestroyAllObjects();
    }
    engine::StaticState::ResetAll();
    if (!ended) {
        reason = "claimed result differs (the run had not ended after its claimed " +
                 std::to_string(replay.claimed.ticks) + " ticks)";
        return false;
    }
    return true;
}

ReplayVerdict VerifyReplay(const Replay& replay) {
    ReplayVerdict verdict;
    verdict.replay = replay;
    if (!SimulateReplay(replay, verdict.simulated, verdict.reason, &verdict.endHeight)) {
        return verdict;
    }
    // Equality covers score, coins, ticks and hash, so a matching score with a different final
    // state still fails. On this path valid stays false, with the simulated result kept for the
    // caller.
    if (!(verdict.simulated == replay.claimed)) {
        verdict.reason =
            "claimed result differs (played again: score " + std::to_string(verdict.simulated.score) +
            ", coins " + std::to_string(verdict.simulated.coins) + ", ticks " +
            std::to_string(verdict.simulated.ticks) + ", hash " + HashHex(verdict.simulated.hash) + ")";
        return verdict;
    }
    verdict.valid = true;
    return verdict;
}

ReplayVerdict VerifyReplayCode(std::string_view codeOrLink) {
    std::string reason;
    const std::optional<Replay> replay = DecodeReplayCode(codeOrLink, reason);
    if (!replay) {
        ReplayVerdict verdict;
        verdict.reason = reason;
        return verdict;
    }
    return VerifyReplay(*replay);
}

std::string HashHex(std::uint64_t hash) {
    // Room for 16 digits and the terminator; the format pads with zeros, so 255 gives
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string ReplayVerdictJson(const ReplayVerdict& verdict) {
    if (!verdict.valid) {
        return "{\"valid\":false,\"reason\":\"" + JsonEscaped(verdict.reason) + "\"}";
    }
    // A valid verdict has simulated equal to the claim, so these numbers are also the claimed
    // ones.
    const ReplayResult& r = verdict.simulated;
    return "{\"valid\":true,\"seed\":" + std::to_string(verdict.replay.seed) +
           ",\"score\":" + std::to_string(r.score) + ",\"coins\":" + std::to_string(r.coins) +
           ",\"ticks\":" + std::to_string(r.ticks) + ",\"hash\":\"" + HashHex(r.hash) + "\"}";
}

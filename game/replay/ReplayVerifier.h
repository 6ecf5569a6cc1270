#pragma once

#include <string>
#include <string_view>

#include "game/replay/Replay.h"

/// What re-playing a replay found: valid when it decoded and its run, played again, ended exactly as
/// it claims; otherwise a plain reason.
struct ReplayVerdict {
    bool valid = false;
    std::string reason;
    Replay replay;
    ReplayResult simulated;
    /// Where the course's next block would have come in when the run ended: the top of the stack it
    /// built (world units above the ground).
    float endHeight = 0.0f;
};

/// Decodes a code or link and re-plays its run headless in this process, on a world of its own (no
/// window, renderer, audio or UI). The engine keeps one runtime per process: call it one at a time,
/// and never beside a running game.
ReplayVerdict VerifyReplayCode(std::string_view codeOrLink);
/// The same for a decoded replay.
ReplayVerdict VerifyReplay(const Replay& replay);

/// Plays `replay`'s run to its end (or to the tick limit) and returns how it ended. False, with a
/// reason, when it cannot be played (another simulation version, taps after the end, too long).
/// `endHeight`, when given, gets the top of the stack the run built.
bool SimulateReplay(const Replay& replay, ReplayResult& result, std::string& reason,
                    float* endHeight = nullptr);

/// One line of JSON: {"valid":true,"seed":…,"score":…,"coins":…,"ticks":…,"hash":"<16 hex>"} or
/// {"valid":false,"reason":"…"}.
std::string ReplayVerdictJson(const ReplayVerdict& verdict);
/// A hash as 16 lower-case hex digits.
std::string HashHex(std::uint64_t hash);

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/replay/Replay.h"

/// The most ticks a replay may claim: an hour of play. Longer claims are refused before any work.
inline constexpr std::uint32_t kMaxReplayTicks = 50u * 60u * 60u;

/// A replay as a short text (base64url, no padding) of its binary form: format version, simulation
/// version, seed, character, tap ticks as varint deltas, claimed result, and a checksum of the rest.
std::string EncodeReplayCode(const Replay& replay);
/// The binary form itself (what the text encodes).
std::string EncodeReplayBytes(const Replay& replay);

/// Reads a bare code or a link ending in `#r=CODE` or `#c=CODE` (surrounding spaces ignored). Any bytes
/// are safe to give; on failure `reason` says why in plain words and nothing is returned.
std::optional<Replay> DecodeReplayCode(std::string_view codeOrLink, std::string& reason);
std::optional<Replay> DecodeReplayBytes(std::string_view bytes, std::string& reason);

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/api/RunVerifier.h"

namespace server {

/// The Redis stream the verification jobs wait in, and the consumer group every verifier reads it in.
/// A job's fields: `job` (its number on the server that queued it), `reply` (the list its verdict goes
/// to), `player`, `now` and `code`.
inline constexpr const char* kVerifyStream = "bh:verify";
inline constexpr const char* kVerifyGroup = "verifiers";

/// The list a server's verdicts arrive in.
std::string VerdictListKey(std::string_view server);

/// One line of JSON: the job's number and its verdict, as much of it as the server's answer needs.
std::string VerdictText(uint64_t job, const RunVerdict& verdict);
/// The job's number and verdict of a line VerdictText wrote; nothing for anything else.
std::optional<std::pair<uint64_t, RunVerdict>> ParseVerdictText(std::string_view text);

}  // namespace server

#pragma once

#include <ostream>
#include <string>

namespace engine {
class Runtime;
}  // namespace engine

/// `--share png|gif`: on the game-over screen after the bot's last run, presses the format button
/// and the share button of the share screen, waits for the outcome (a bounded number of frames) and
/// prints one JSON line: {"share":"gif","result":"shared","url":"...","file":"..."} or
/// {"share":"gif","result":"failed","error":"..."} (the alert's text). A quit signal (SIGINT, SIGTERM)
/// ends the wait at once: the share then failed ("the game was asked to quit"). False when the share
/// failed.
bool RunShare(engine::Runtime& runtime, const std::string& format, std::ostream& out);

#pragma once

#include <ostream>

#include "app/CommandLine.h"

namespace engine {
class Runtime;
}  // namespace engine

/// After the bot's last run: waits (a bounded number of frames) for that run's clip, then writes its
/// frames as PNGs (`--clip-frames`) and exports it through the game's GIF export (`--export-gif`).
/// False, with the reason on stderr, when there is no clip or a write fails.
bool ExportLastClip(engine::Runtime& runtime, const Options& options);

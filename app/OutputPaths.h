#pragma once

#include <string>

struct Options;

/// Checks, before a run, that every file the options ask for can be written: the folder of
/// `--screenshot`, `--audio-out` and `--export-gif` exists and is writable (or the file itself is, when it
/// exists and is not a folder), and the `--screenshot-every`, `--capture-screens` and `--clip-frames`
/// folders exist or are created. False
/// with `error` naming the path and the reason.
bool PrepareOutputPaths(const Options& options, std::string& error);

#pragma once

#include <iosfwd>

struct Options;

/// Builds the game (store, audio, physics, rendering, scene) and runs it in a window
/// or headless, as the options say. Returns the process exit code.
int RunGame(const Options& options, std::ostream& out);

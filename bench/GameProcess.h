#pragma once

#include <string>
#include <vector>

/// One run of the game's own program, as a player's launcher would start it.
struct GameProcess {
    bool ok = false;
    /// From just before the start to the moment the process was gone, in seconds.
    double wallSeconds = 0.0;
    /// With --frame-stats: exec to the end of the first frame, and the end of the last frame to exit.
    double toFirstFrame = 0.0;
    double exitSeconds = 0.0;
    /// The frame-stats figures, in seconds (0 without --frame-stats).
    double median = 0.0;
    double p99 = 0.0;
    double max = 0.0;
    std::string worst;
    /// Frames over 4 ms of CPU time, and the line naming the slowest of them.
    long long slowFrames = -1;
    /// Kinds of pass a frame drew before the warm-up between frames had drawn them; -1 when not printed.
    int coldPasses = -1;
    std::string slowest;
    std::string output;
};

/// Runs the game with `args` and waits for it. A window opens on SDL's offscreen driver when there is no
/// display, so the software renderer draws it.
GameProcess RunGameProcess(const std::vector<std::string>& args);

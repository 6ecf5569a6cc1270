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
    /// The wall-time lines: each frame's wall time (median, p99, max) and the frames over 4 ms of it; the
    /// time present to present (median, p99, max) and the frames that missed the display's refresh. -1
    /// when not printed.
    double wallMedian = -1.0;
    double wallP99 = -1.0;
    double wallMax = -1.0;
    long long wallSlowFrames = -1;
    double presentMedian = -1.0;
    double presentP99 = -1.0;
    double presentMax = -1.0;
    long long missedRefreshes = -1;
    /// Kinds of pass a frame drew before the warm-up between frames had drawn them; -1 when not printed.
    int coldPasses = -1;
    std::string slowest;
    /// The main thread's mean CPU time per frame in each part of the frame ("physics 0.050 ms, ...").
    std::string parts;
    std::string output;
};

/// Runs the game with `args` and waits for it. A window opens on SDL's offscreen driver when there is no
/// display, so the software renderer draws it.
GameProcess RunGameProcess(const std::vector<std::string>& args);

/*
 * Reads the clock that frame phases are measured with, and reduces a frame's phase times to their
 * sum and their largest entry.
 */
#include "platform/core/FrameTimings.h"

#include <time.h>

namespace engine {

const char* FramePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Start:
            return "start";
        case FramePhase::Physics:
            return "physics";
        case FramePhase::Input:
            return "input";
        case FramePhase::Update:
            return "update";
        case FramePhase::Routines:
            return "routines";
        case FramePhase::Animation:
            return "animation";
        case FramePhase::Render:
            return "render";
        case FramePhase::EndOfFrame:
            return "end-of-frame";
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer.
    return "?";
}

double FramePhaseClock::ThreadSeconds() {
    timespec now{};
#ifdef __EMSCRIPTEN__
    // A page has no CPU-time clock (it reads zero); its one thread is busy whenever this code runs.
    clock_gettime(CLOCK_MONOTONIC, &now);
#else
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
#endif
    // Joins whole seconds and nanoseconds; the phase clock uses only the difference between two
    // readings, so the starting point does not matter.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double FrameTimings::Total() const {
    double total = 0.0;
    for (double s : seconds) {
        total += s;
    }
    return total;
}

FramePhase FrameTimings::Slowest() const {
    int slowest = 0;
    for (int i = 1; i < kFramePhaseCount; ++i) {
        // The strict comparison gives ties to the earlier phase, and a frame whose phases are all
        // zero yields Start.
        if (seconds[i] > seconds[slowest]) {
            slowest = i;
        }
    }
    return static_cast<FramePhase>(slowest);
}

}  // namespace engine

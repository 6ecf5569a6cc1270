#pragma once

#include <array>
#include <cstdint>

namespace engine {

/// The parts of a frame whose duration the runtime measures, in frame order.
enum class FramePhase : int { Start, Physics, Input, Update, Routines, Animation, Render, EndOfFrame };
inline constexpr int kFramePhaseCount = 8;

/// Lower-case name of a phase ("physics", "end-of-frame", ...).
const char* FramePhaseName(FramePhase phase);

/// Seconds of the main thread's CPU time spent in each phase of one frame (waits for other threads, such as a
/// software renderer's, do not count). Profiling only: nothing in the game reads it.
struct FrameTimings {
    std::uint64_t frame = 0;
    std::array<double, kFramePhaseCount> seconds{};

    double Total() const;
    /// The phase that took longest.
    FramePhase Slowest() const;
};

/// Splits a frame into phases as it runs: each Mark ends the phase named and starts the next. Does nothing
/// until enabled, so that frames nobody measures do not pay for reading the clock.
class FramePhaseClock {
public:
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Enabled() const { return enabled_; }

    void Begin(std::uint64_t frame, FrameTimings& out) {
        if (enabled_) {
            out.frame = frame;
            out.seconds.fill(0.0);
            last_ = ThreadSeconds();
        }
    }
    /// Adds the time since the previous mark to `phase` (phases may be marked more than once a frame).
    void Mark(FramePhase phase, FrameTimings& out) {
        if (enabled_) {
            const double now = ThreadSeconds();
            out.seconds[static_cast<int>(phase)] += now - last_;
            last_ = now;
        }
    }
    /// CPU seconds the calling thread has used.
    static double ThreadSeconds();

private:
    bool enabled_ = false;
    double last_ = 0.0;
};

}  // namespace engine

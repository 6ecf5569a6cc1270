#pragma once

#include <array>
#include <chrono>
#include <cstdint>

namespace engine {

/// The parts of a frame whose duration the runtime measures, in frame order.
enum class FramePhase : int { Start, Physics, Input, Update, Routines, Animation, Render, EndOfFrame };
inline constexpr int kFramePhaseCount = 8;

/// Lower-case name of a phase ("physics", "end-of-frame", ...).
const char* FramePhaseName(FramePhase phase);

/// Wall-clock seconds spent in each phase of one frame (profiling only: nothing in the game reads it).
struct FrameTimings {
    std::uint64_t frame = 0;
    std::array<double, kFramePhaseCount> seconds{};

    double Total() const;
    /// The phase that took longest.
    FramePhase Slowest() const;
};

/// Splits a frame into phases as it runs: each Mark ends the phase named and starts the next.
class FramePhaseClock {
public:
    using Clock = std::chrono::steady_clock;

    void Begin(std::uint64_t frame, FrameTimings& out) {
        out.frame = frame;
        out.seconds.fill(0.0);
        last_ = Clock::now();
    }
    /// Adds the time since the previous mark to `phase` (phases may be marked more than once a frame).
    void Mark(FramePhase phase, FrameTimings& out) {
        const Clock::time_point now = Clock::now();
        out.seconds[static_cast<int>(phase)] += std::chrono::duration<double>(now - last_).count();
        last_ = now;
    }

private:
    Clock::time_point last_;
};

}  // namespace engine

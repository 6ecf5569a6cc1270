#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/FrameTimings.h"

namespace engine {

/// Frame times of a session, kept in a fixed histogram (10 µs bins up to 100 ms) so that adding a frame
/// never allocates: the median, the 99th percentile, the maximum, and where the slowest frame went.
class FrameStats {
public:
    /// Bin width in seconds; percentiles are the upper edge of their bin, never above the maximum.
    static constexpr double kBinSeconds = 10e-6;

    /// One frame that took `seconds` of work in all, split into the runtime's phases by `phases`
    /// (whatever the phases leave over is the loop's own work, reported as "other").
    void Add(double seconds, const FrameTimings& phases);

    std::uint64_t Frames() const { return frames_; }
    /// Seconds that at least `fraction` (0..1) of the frames took no longer than.
    double Percentile(double fraction) const;
    double Median() const { return Percentile(0.5); }
    double Max() const { return max_; }
    /// The phases of the slowest frame.
    const FrameTimings& Worst() const { return worst_; }
    /// Name and seconds of the slowest frame's biggest part ("physics", "render", ..., or "other").
    std::string WorstPart(double& seconds) const;

    /// One line: "frame-stats: 912 frames, median 0.41 ms, p99 1.20 ms, max 3.02 ms (frame 1, start 2.71
    /// ms)".
    std::string Summary() const;

    /// One line with the mean CPU time of a frame in each part, in frame order, the loop's own work last:
    /// "frame-stats: CPU per frame by part: start 0.00 ms, physics 0.05 ms, ..., other 0.10 ms".
    std::string Parts() const;

    /// How many frames the slowest list keeps.
    static constexpr int kSlowestKept = 5;
    /// Frames that took at least `seconds` (read from the bins, so to 10 µs).
    std::uint64_t FramesOver(double seconds) const;
    /// One line naming the frames that took at least `seconds` and the slowest of them with their
    /// biggest part: "frame-stats: 2 frames over 4.00 ms: 1 (render 5.42 of 7.26 ms), 233 (routines
    /// 3.43 of 6.32 ms)".
    std::string SlowFrames(double seconds) const;

private:
    static constexpr int kBins = 10000;

    struct Slow {
        double seconds = 0.0;
        FrameTimings phases;
    };
    // The name and seconds of the biggest part of a frame of `seconds` split into `phases`.
    static const char* BiggestPart(double seconds, const FrameTimings& phases, double& partSeconds);

    std::array<std::uint32_t, kBins + 1> bins_{};  // the last bin holds everything slower
    std::uint64_t frames_ = 0;
    double max_ = 0.0;
    FrameTimings worst_;
    // Every frame's seconds in each phase, summed, and what the phases left over.
    std::array<double, kFramePhaseCount> phaseTotals_{};
    double otherTotal_ = 0.0;
    // Slowest first.
    std::array<Slow, kSlowestKept> slowest_{};
    int slowestCount_ = 0;
};

}  // namespace engine

/*
 * Collects frame times into a histogram, running totals per phase and a short sorted list of the
 * slowest frames, then formats them as report lines. Add updates all of these together, and the
 * other methods only read them. Percentiles and counts come from the bins, so they are accurate to
 * a bin's width, while the maximum and the slowest list hold exact times.
 */
#include "platform/core/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

void FrameStats::Add(double seconds, const FrameTimings& phases) {
    // A frame of 0.415 ms gives 41.5 and lands in bin 41. The cap is applied before the cast, so
    // very long frames go to the last bin.
    const double bin = std::floor(std::max(seconds, 0.0) / kBinSeconds);
    ++bins_[static_cast<std::size_t>(std::min(bin, static_cast<double>(kBins)))];
    // The first frame is taken whatever its length, so worst_ describes a real frame even if it
    // took 0 s.
    if (frames_ == 0 || seconds > max_) {
        max_ = seconds;
        worst_ = phases;
    }
    ++frames_;
    for (int i = 0; i < kFramePhaseCount; ++i) {
        phaseTotals_[static_cast<std::size_t>(i)] += phases.seconds[static_cast<std::size_t>(i)];
    }
    otherTotal_ += std::max(seconds - phases.Total(), 0.0);
    // Insertion into a descending list, dropping the last entry when full. With 9, 8, 7, 6, 5 ms
    // kept, a 7.5 ms frame shifts 6 and 7 down and yields 9, 8, 7.5, 7, 6. On a tie the earlier
    // frame stays ahead.
    if (slowestCount_ < kSlowestKept || seconds > slowest_[slowestCount_ - 1].seconds) {
        int at = std::min(slowestCount_, kSlowestKept - 1);
        slowestCount_ = std::min(slowestCount_ + 1, kSlowestKept);
        for (; at > 0 && slowest_[at - 1].seconds < seconds; --at) {
            slowest_[at] = slowest_[at - 1];
        }
        slowest_[at] = {seconds, phases};
    }
}

std::uint64_t FrameStats::FramesOver(double seconds) const {
    // Rounds up to the first bin lying wholly at or above the limit: 4.005 ms starts at bin 401,
    // leaving out bin 400. The small subtraction keeps rounding error from pushing an exact 4 ms
    // from bin 400 to 401.
    const double first = std::ceil(std::max(seconds, 0.0) / kBinSeconds - 1e-9);
    std::uint64_t count = 0;
    for (int i = static_cast<int>(std::min(first, static_cast<double>(kBins))); i <= kBins; ++i) {
        count += bins_[static_cast<std::size_t>(i)];
    }
    return count;
}

const char* FrameStats::BiggestPart(double seconds, const FrameTimings& phases, double& partSeconds) {
    const FramePhase slowest = phases.Slowest();
    partSeconds = phases.seconds[static_cast<int>(slowest)];
    const double other = seconds - phases.Total();
    if (other > partSeconds) {
        partSeconds = other;
        return "other";
    }
    return FramePhaseName(slowest);
}

std::string FrameStats::SlowFrames(double seconds) const {
    char text[512];
    int used = std::snprintf(text, sizeof(text), "frame-stats: %llu frames over %.2f ms",
                             static_cast<unsigned long long>(FramesOver(seconds)), seconds * 1e3);
    const char* separator = ": ";
    // The list is sorted, so the first frame under the limit ends the loop. The count printed
    // before it covers all frames, the names at most kSlowestKept.
    for (int i = 0; i < slowestCount_ && slowest_[i].seconds >= seconds; ++i) {
        double part = 0.0;
        const char* name = BiggestPart(slowest_[i].seconds, slowest_[i].phases, part);
        used += std::snprintf(text + used, sizeof(text) - static_cast<std::size_t>(used),
                              "%s%llu (%s %.2f of %.2f ms)", separator,
                              static_cast<unsigned long long>(slowest_[i].phases.frame), name, part * 1e3,
                              slowest_[i].seconds * 1e3);
        separator = ", ";
    }
    return text;
}

double FrameStats::Percentile(double fraction) const {
    if (frames_ == 0) {
        return 0.0;
    }
    // The rank of the frame sought, rounded up: the median of 5 frames is the third. Fraction 0 is
    // raised to rank 1 below, or empty leading bins would match.
    const auto wanted = static_cast<std::uint64_t>(std::ceil(std::clamp(fraction, 0.0, 1.0) * frames_));
    std::uint64_t seen = 0;
    for (int i = 0; i <= kBins; ++i) {
        seen += bins_[static_cast<std::size_t>(i)];
        if (seen >= std::max<std::uint64_t>(wanted, 1)) {
            // The last bin has no upper edge, so the maximum stands in. Elsewhere the edge is
            // capped: a lone 0.415 ms frame reports 0.415, not 0.42.
            return i == kBins ? max_ : std::min(static_cast<double>(i + 1) * kBinSeconds, max_);
        }
    }
    return max_;
}

std::string FrameStats::WorstPart(double& seconds) const {
    return BiggestPart(max_, worst_, seconds);
}

std::string FrameStats::Parts() const {
    // At least 1, so a session without frames prints zeros instead of dividing by zero.
    const double frames = static_cast<double>(std::max<std::uint64_t>(frames_, 1));
    std::string line = "frame-stats: CPU per frame by part:";
    char part[48];
    for (int i = 0; i < kFramePhaseCount; ++i) {
        std::snprintf(part, sizeof(part), " %s %.3f ms,", FramePhaseName(static_cast<FramePhase>(i)),
                      phaseTotals_[static_cast<std::size_t>(i)] / frames * 1e3);
        line += part;
    }
    std::snprintf(part, sizeof(part), " other %.3f ms", otherTotal_ / frames * 1e3);
    return line + part;
}

std::string FrameStats::Summary() const {
    double partSeconds = 0.0;
    const std::string part = WorstPart(partSeconds);
    char line[256];
    std::snprintf(
        line, sizeof(line),
        "frame-stats: %llu frames, median %.2f ms, p99 %.2f ms, max %.2f ms (frame %llu, %s %.2f ms)",
        static_cast<unsigned long long>(frames_), Median() * 1e3, Percentile(0.99) * 1e3, max_ * 1e3,
        static_cast<unsigned long long>(worst_.frame), part.c_str(), partSeconds * 1e3);
    return line;
}

}  // namespace engine

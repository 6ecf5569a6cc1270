#include "platform/core/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

void FrameStats::Add(double seconds, const FrameTimings& phases) {
    const double bin = std::floor(std::max(seconds, 0.0) / kBinSeconds);
    ++bins_[static_cast<std::size_t>(std::min(bin, static_cast<double>(kBins)))];
    if (frames_ == 0 || seconds > max_) {
        max_ = seconds;
        worst_ = phases;
    }
    ++frames_;
}

double FrameStats::Percentile(double fraction) const {
    if (frames_ == 0) {
        return 0.0;
    }
    const auto wanted = static_cast<std::uint64_t>(std::ceil(std::clamp(fraction, 0.0, 1.0) * frames_));
    std::uint64_t seen = 0;
    for (int i = 0; i <= kBins; ++i) {
        seen += bins_[static_cast<std::size_t>(i)];
        if (seen >= std::max<std::uint64_t>(wanted, 1)) {
            return i == kBins ? max_ : std::min(static_cast<double>(i + 1) * kBinSeconds, max_);
        }
    }
    return max_;
}

std::string FrameStats::WorstPart(double& seconds) const {
    const FramePhase slowest = worst_.Slowest();
    seconds = worst_.seconds[static_cast<int>(slowest)];
    const double other = max_ - worst_.Total();
    if (other > seconds) {
        seconds = other;
        return "other";
    }
    return FramePhaseName(slowest);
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

#pragma once

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace server {

/// A latency histogram in seconds with Prometheus' cumulative buckets.
class Histogram {
public:
    static constexpr std::array<double, 14> kBounds{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                    0.1,    0.25,  0.5,    1.0,   2.5,  5.0,   10.0};
    void Observe(double seconds);
    /// Appends the histogram's lines for `name` with `labels` ("route=\"x\"" or empty).
    void Write(std::string& out, std::string_view name, std::string_view labels) const;

private:
    std::array<std::atomic<uint64_t>, kBounds.size() + 1> buckets_{};
    std::atomic<uint64_t> count_{0};
    std::atomic<uint64_t> sumMicros_{0};
};

/// The server's counters in the Prometheus text format: requests and latencies by route, the
/// verification queue's depth, verify time and rejected runs by reason.
class Metrics {
public:
    /// `routes`: every route label requests are counted under.
    explicit Metrics(std::vector<std::string> routes);

    void CountRequest(size_t route, int status, double seconds);
    void ObserveVerify(double seconds);
    void CountRejected(std::string_view reason);
    void CountAccepted(bool stored);

    /// The exposition text; the gauges are read at that moment.
    std::string Text(size_t queueDepth, int workers, uint64_t workerRestarts) const;

private:
    struct Route {
        std::string name;
        std::array<std::atomic<uint64_t>, 600> statuses{};
        Histogram latency;
    };
    std::vector<std::unique_ptr<Route>> routes_;
    Histogram verify_;
    std::atomic<uint64_t> stored_{0};
    std::atomic<uint64_t> duplicates_{0};
    mutable std::mutex rejectedMutex_;
    std::map<std::string, uint64_t, std::less<>> rejected_;
};

}  // namespace server

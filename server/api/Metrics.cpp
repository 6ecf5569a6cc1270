/*
 * Counts requests, verifications and run results in memory and renders them as Prometheus text.
 * Counting and rendering may happen on different threads at once: the numbers are atomics, and the
 * map of refusal reasons has its own mutex. Routes are fixed at construction and addressed by
 * index afterwards, so counting a request needs no lock or lookup. Text reads each counter
 * separately, so one rendering can mix values from slightly different moments.
 */
#include "server/api/Metrics.h"

#include <cstdio>

namespace server {

void Histogram::Observe(double seconds) {
    size_t i = 0;
    while (i < kBounds.size() && seconds > kBounds[i]) {
        ++i;
    }
    buckets_[i].fetch_add(1, std::memory_order_relaxed);
    count_.fetch_add(1, std::memory_order_relaxed);
    // The sum is kept in whole microseconds so that an integer add suffices; a fraction of a
    // microsecond is dropped.
    sumMicros_.fetch_add(uint64_t(seconds * 1e6), std::memory_order_relaxed);
}

void Histogram::Write(std::string& out, std::string_view name, std::string_view labels) const {
    // The comma joins the caller's labels to the "le" label that follows; with no labels there
    // must be none.
    std::string prefix = labels.empty() ? std::string() : std::string(labels) + ",";
    uint64_t cumulative = 0;
    char line[256];
    for (size_t i = 0; i <= kBounds.size(); ++i) {
        // Prometheus buckets include all smaller ones, so stored counts 2, 0, 3 are written as 2,
        // 2, 5.
        cumulative += buckets_[i].load(std::memory_order_relaxed);
        if (i < kBounds.size()) {
            std::snprintf(line, sizeof line, "%.*s_bucket{%sle=\"%g\"} %llu\n", int(name.size()), name.data(),
                          prefix.c_str(), kBounds[i], static_cast<unsigned long long>(cumulative));
        } else {
            std::snprintf(line, sizeof line, "%.*s_bucket{%sle=\"+Inf\"} %llu\n", int(name.size()),
                          name.data(), prefix.c_str(), static_cast<unsigned long long>(cumulative));
        }
        out += line;
    }
    // The sum and count lines have no "le" label, so without labels the braces go too.
    std::string braces = labels.empty() ? std::string() : "{" + std::string(labels) + "}";
    std::snprintf(line, sizeof line, "%.*s_sum%s %.6f\n%.*s_count%s %llu\n", int(name.size()), name.data(),
                  braces.c_str(), double(sumMicros_.load()) / 1e6, int(name.size()), name.data(),
                  braces.c_str(), static_cast<unsigned long long>(count_.load()));
    out += line;
}

Metrics::Metrics(std::vector<std::string> routes) {
    for (std::string& name : routes) {
        // Route holds atomics and so cannot be moved; the pointer lets the vector grow. A name's
        // position here is the index CountRequest takes.
        routes_.push_back(std::make_unique<Route>());
        routes_.back()->name = std::move(name);
    }
}

// `route` is not range-checked and must be below the number of names given to the constructor.
void Metrics::CountRequest(size_t route, int status, double seconds) {
    Route& r = *routes_[route];
    // A negative status turns into a huge size_t, so it lands in slot 0 together with statuses of
    // 600 and more.
    r.statuses[size_t(status) < r.statuses.size() ? size_t(status) : 0].fetch_add(1,
                                                                                  std::memory_order_relaxed);
    r.latency.Observe(seconds);
}

void Metrics::ObserveVerify(double seconds) {
    verify_.Observe(seconds);
}

void Metrics::CountRejected(std::string_view reason) {
    std::lock_guard lock(rejectedMutex_);
    // Reasons come from a short list, but a label set must stay bounded whatever happens.
    auto it = rejected_.find(reason);
    if (it == rejected_.end()) {
        // The first 32 distinct reasons get their own entry. Later new ones share "other", where
        // emplace returns the existing entry if there is one, so the map never exceeds 33.
        it = rejected_.emplace(rejected_.size() < 32 ? std::string(reason) : std::string("other"), 0).first;
    }
    ++it->second;
}

void Metrics::CountAccepted(bool stored) {
    (stored ? stored_ : duplicates_).fetch_add(1);
}

namespace {
// A label value with its quotes, backslashes and line breaks escaped.
std::string Label(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

std::string Metrics::Text(size_t queueDepth, int workers, uint64_t workerRestarts) const {
    std::string out;
    out += "# HELP blockhop_http_requests_total Requests answered, by route and status.\n";
    out += "# TYPE blockhop_http_requests_total counter\n";
    for (const auto& route : routes_) {
        for (size_t status = 0; status < route->statuses.size(); ++status) {
            uint64_t count = route->statuses[status].load(std::memory_order_relaxed);
            // Each route has 600 slots, so only statuses that occurred get a line.
            if (count) {
                out += "blockhop_http_requests_total{route=\"" + Label(route->name) + "\",status=\"" +
                       std::to_string(status) + "\"} " + std::to_string(count) + "\n";
            }
        }
    }
    out +=
        "# HELP blockhop_http_request_duration_seconds Time from a request's head to its answer, by route.\n";
    out += "# TYPE blockhop_http_request_duration_seconds histogram\n";
    // The type is declared once, ahead of the loop, because all routes are series of the same
    // metric.
    for (const auto& route : routes_) {
        route->latency.Write(out, "blockhop_http_request_duration_seconds",
                             "route=\"" + Label(route->name) + "\"");
    }
    out += "# HELP blockhop_verify_queue_depth Replays waiting for a verify worker.\n";
    out += "# TYPE blockhop_verify_queue_depth gauge\n";
    out += "blockhop_verify_queue_depth " + std::to_string(queueDepth) + "\n";
    out += "# HELP blockhop_verify_workers Verify worker processes.\n";
    out += "# TYPE blockhop_verify_workers gauge\n";
    out += "blockhop_verify_workers " + std::to_string(workers) + "\n";
    out +=
        "# HELP blockhop_verify_worker_restarts_total Verify workers started again after hanging or dying.\n";
    out += "# TYPE blockhop_verify_worker_restarts_total counter\n";
    out += "blockhop_verify_worker_restarts_total " + std::to_string(workerRestarts) + "\n";
    out += "# HELP blockhop_verify_duration_seconds Time a worker spent re-simulating one replay.\n";
    out += "# TYPE blockhop_verify_duration_seconds histogram\n";
    verify_.Write(out, "blockhop_verify_duration_seconds", "");
    out += "# HELP blockhop_runs_accepted_total Verified runs answered, new or already stored.\n";
    out += "# TYPE blockhop_runs_accepted_total counter\n";
    out += "blockhop_runs_accepted_total{kind=\"new\"} " + std::to_string(stored_.load()) + "\n";
    out += "blockhop_runs_accepted_total{kind=\"duplicate\"} " + std::to_string(duplicates_.load()) + "\n";
    out += "# HELP blockhop_runs_rejected_total Runs refused, by reason.\n";
    out += "# TYPE blockhop_runs_rejected_total counter\n";
    // Held until the return, since CountRejected may insert into the map from another thread.
    std::lock_guard lock(rejectedMutex_);
    for (const auto& [reason, count] : rejected_) {
        out +=
            "blockhop_runs_rejected_total{reason=\"" + Label(reason) + "\"} " + std::to_string(count) + "\n";
    }
    return out;
}

}  // namespace server

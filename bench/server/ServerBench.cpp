// make bench's figures of blockhop-server: board reads and around-me reads at 1,000 open connections on
// boards of 1,000,000 players, the rank query at 1,000,000 and 10,000,000 players, and verified
// submissions, on SQLite and on Redis side by side (the server on 1 and on 4 cores; verification on
// 1, 2, 4 and 8 worker or verifier processes). The server is the built program on a loopback port;
// Redis a real redis-server on a core of its own; the load comes from other cores.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/server/BenchProcess.h"
#include "bench/server/LoadClient.h"
#include "bench/server/RedisFigures.h"
#include "bench/server/ReplayBatch.h"
#include "server/store/RankBoard.h"

namespace {

constexpr int64_t kPlayers = 1000000;
constexpr int kConnections = 1000;

// The server as a child pinned to `cpus`, with its store's options and `threads` for both its HTTP
// threads and its workers unless `extra` says otherwise.
std::unique_ptr<BenchChild> StartServer(const std::vector<std::string>& store, const std::vector<int>& cpus,
                                        int threads, const std::vector<std::string>& extra = {}) {
    std::string t = std::to_string(threads);
    std::vector<std::string> args = {
        BLOCKHOP_SERVER_BINARY, "--listen", "127.0.0.1:0",   "--threads", t,         "--verifiers", t,
        "--rate-address",       "0",        "--rate-player", "0",         "--queue", "100000"};
    args.insert(args.end(), store.begin(), store.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<BenchChild>(args, cpus);
}

std::string Get(const std::string& path) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// Player ids from pages of the all-time board at random offsets.
std::vector<std::string> SomePlayers(int port, int count) {
    std::vector<std::string> ids;
    std::mt19937_64 random(7);
    int pages = (count + 99) / 100;
    for (int p = 0; p < pages; ++p) {
        std::string path =
            "/v1/leaderboards/leaderboard_score?offset=" + std::to_string(random() % (kPlayers - 100)) +
            "&limit=100";
        std::string body;
        RunLoadOnce(port, Get(path), body);
        for (size_t at = body.find("\"player\":\""); at != std::string::npos;
             at = body.find("\"player\":\"", at + 1)) {
            ids.push_back(body.substr(at + 10, 16));
        }
    }
    return ids;
}

// Verifying processes at work on the short runs (the fixed cost of a submission shows) and on long
// runs as players play them (the re-simulation dominates).
void VerifierScalings(const std::string& work, const std::vector<int>& cpus) {
    std::vector<std::string> shortRuns = MakeReplayBatch(1500);
    char what[96];
    std::snprintf(what, sizeof what, "short runs (%.0f ticks on average)", ReplayBatchMeanTicks());
    VerifierScaling(work, cpus, shortRuns, what);
    std::vector<std::string> longRuns = MakeLongReplayBatch(400);
    std::snprintf(what, sizeof what, "long runs (the corpus's, cut short: %.0f ticks on average)",
                  ReplayBatchMeanTicks());
    VerifierScaling(work, cpus, longRuns, what);
}

void Row(const char* what, int cores, const LoadFigures& f, const char* goal) {
    std::printf("| %-44s | %d | %9.0f /s | %7.2f ms | %7.2f ms | %6llu | %6llu | %s |\n", what, cores,
                f.PerSecond(), f.p50 * 1000, f.p99 * 1000, static_cast<unsigned long long>(f.failed),
                static_cast<unsigned long long>(f.unanswered), goal);
    std::fflush(stdout);
}

// The machine's load average over the last minute: the figures come from a shared machine.
double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

// A load measured `runs` times: the run with the median p99 (its rate and p50 with it) and the p99s'
// range, since one run on a shared machine can land on seconds when other work held the cores.
struct Repeated {
    LoadFigures median;
    double lowP99 = 0, highP99 = 0;
};

Repeated Repeat(int runs, const std::function<LoadFigures()>& measure) {
    std::vector<LoadFigures> all;
    for (int r = 0; r < runs; ++r) {
        all.push_back(measure());
    }
    std::sort(all.begin(), all.end(),
              [](const LoadFigures& a, const LoadFigures& b) { return a.p99 < b.p99; });
    return {all[all.size() / 2], all.front().p99, all.back().p99};
}

void RepeatedRow(const std::string& what, int cores, const Repeated& r, int runs, const std::string& goal) {
    std::string text = what;
    std::string note = goal;
    if (runs > 1) {
        char range[96];
        std::snprintf(range, sizeof range, "%sp99 of %d runs %.2f-%.2f ms", goal.empty() ? "" : "; ", runs,
                      r.lowP99 * 1000, r.highP99 * 1000);
        text += " (median)";
        note += range;
    }
    Row(text.c_str(), cores, r.median, note.c_str());
}

// The board of a million players (seeded once and kept), the rank query on it, and its reads over
// HTTP at 1,000 connections: on SQLite with the server on 1 and on 4 cores, then on Redis on 4.
// False when the server could not be seeded or started.
bool BoardReads(const std::string& work, const std::vector<int>& cpus, const std::vector<int>& loadCpus) {
    // The board of a million players, seeded once and kept.
    std::string board = work + "/board-1m";
    if (!std::filesystem::exists(board + "/seeded")) {
        std::filesystem::remove_all(board);
        auto start = BenchClock::now();
        std::string command = std::string(BLOCKHOP_SERVER_BINARY) + " seed --data-dir " + board +
                              " --players " + std::to_string(kPlayers) + " >/dev/null";
        if (std::system(command.c_str()) != 0) {
            std::printf("server bench: seeding failed\n");
            return false;
        }
        std::fopen((board + "/seeded").c_str(), "w");
        std::printf("server bench: seeded %lld players in %.1f s\n", static_cast<long long>(kPlayers),
                    Since(start));
    }

    // The rank query itself: the in-memory ranks of a million players.
    {
        server::RankBoard ranks;
        std::mt19937_64 random(3);
        for (int64_t i = 0; i < kPlayers; ++i) {
            ranks.Put({uint64_t(i + 1), int(random() % 500), i, uint64_t(i + 1)});
        }
        int64_t sum = 0;
        const int queries = 200000;
        std::vector<double> times;
        times.reserve(queries);
        for (int q = 0; q < queries; ++q) {
            auto start = BenchClock::now();
            sum += ranks.RankOf(uint64_t(random() % kPlayers) + 1);
            times.push_back(Since(start));
        }
        double mean = std::accumulate(times.begin(), times.end(), 0.0) / queries;
        std::sort(times.begin(), times.end());
        std::printf(
            "\n| rank query on a 1,000,000-player board (in memory) | %.2f us on average, p99 %.2f us | goal "
            "<= 2 ms | (%lld) |\n",
            mean * 1e6, times[queries * 99 / 100] * 1e6, static_cast<long long>(sum % 7));
    }

    std::printf("\nserver bench: load average %.1f on %u CPUs before the board reads\n", LoadAverage(),
                std::thread::hardware_concurrency());
    std::printf("\n| server, 1,000 connections | cores | rate | p50 | p99 | failed | unanswered | goal |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    // Each board read on SQLite with the server on 1 and on 4 cores, then on Redis with the server on 4
    // (Redis on a core of its own).
    struct Setup {
        const char* store;
        int cores;
    };
    std::unique_ptr<BenchRedis> boardRedis;
    for (Setup setup : {Setup{"SQLite", 1}, Setup{"SQLite", 4}, Setup{"Redis", 4}}) {
        int cores = setup.cores;
        bool redis = std::string(setup.store) == "Redis";
        if (redis && cpus.size() < 9) {
            std::printf("server bench: Redis needs a 9th CPU of its own; has %zu\n", cpus.size());
            break;
        }
        if (redis) {
            boardRedis = RedisBoard(work + "/redis-board-1m", cpus[8], kPlayers);
            if (!boardRedis) {
                break;
            }
        }
        std::vector<int> serverCpus(cpus.begin(), cpus.begin() + cores);
        auto server =
            StartServer(redis ? std::vector<std::string>{"--redis", boardRedis->Url()}
                              : std::vector<std::string>{"--data-dir", board},
                        serverCpus, cores,
                        redis ? std::vector<std::string>{"--verifiers", "0"} : std::vector<std::string>{});
        if (server->Port() == 0) {
            std::printf("server bench: the server did not start\n");
            return false;
        }
        std::printf("| %s: start with 1,000,000 players (ranks loaded) | %d | %.2f s | | | | | |\n",
                    setup.store, cores, server->StartSeconds());
        Pin(loadCpus);
        std::vector<std::string> players = SomePlayers(server->Port(), 1000);
        auto top = [](uint64_t) { return Get("/v1/leaderboards/leaderboard_score?span=all&limit=10"); };
        auto around = [&](uint64_t i) {
            return Get("/v1/leaderboards/leaderboard_score/around/" + players[i % players.size()] +
                       "?radius=5");
        };
        // As fast as the answers come (a closed loop), then a steady 20,000 a second (5,000 on one core)
        // counted from when each was due.
        double steady = cores == 4 ? 20000 : 5000;
        std::string steadyText = cores == 4 ? "20,000/s" : "5,000/s";
        // SQLite's reads three times each (Redis's once: its rows are long when the load overruns it).
        int runs = redis ? 1 : 3;
        std::string store = setup.store;
        std::string goal = cores == 4 ? "p99 <= 20 ms" : "";
        for (bool mine : {false, true}) {
            const std::function<std::string(uint64_t)>& request =
                mine ? std::function<std::string(uint64_t)>(around)
                     : std::function<std::string(uint64_t)>(top);
            std::string what = store + (mine ? ": around me, " : ": top ten, ");
            RepeatedRow(
                what + "as fast as answered", cores,
                Repeat(runs, [&] { return RunLoad(server->Port(), kConnections, 1.0, 4.0, request); }), runs,
                "");
            RepeatedRow(
                what + "open load of " + steadyText, cores,
                Repeat(runs,
                       [&] { return RunLoad(server->Port(), kConnections, 1.0, 4.0, request, 0, steady); }),
                runs, goal);
        }
        LoadFigures record = RunLoad(server->Port(), 1, 0.2, 2.0, [&](uint64_t i) {
            return Get("/v1/leaderboards/leaderboard_score/players/" + players[i % players.size()]);
        });
        Row((std::string(setup.store) + ": rank query over HTTP, one connection").c_str(), cores, record,
            "<= 2 ms");
        Pin(cpus);
    }
    boardRedis.reset();
    std::printf("server bench: load average %.1f after the board reads\n", LoadAverage());

    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string work = argc > 1 ? argv[1] : "build/bench-server";
    std::vector<int> cpus = AllowedCpus();
    // `blockhop_server_bench DIR scaling`: only the verifiers' table (quick to run again).
    if (argc > 2 && std::string(argv[2]) == "scaling") {
        VerifierScalings(work, cpus);
        return 0;
    }
    if (cpus.size() < 6) {
        std::printf("server bench: needs 6 CPUs (4 for the server, 2 for the load), has %zu\n", cpus.size());
        return 0;
    }
    std::vector<int> loadCpus(cpus.begin() + 4, cpus.begin() + std::min<size_t>(cpus.size(), 8));

    if (!BoardReads(work, cpus, loadCpus)) {
        return 1;
    }
    // `blockhop_server_bench DIR reads`: only the board's tables.
    if (argc > 2 && std::string(argv[2]) == "reads") {
        return 0;
    }

    // Verified submissions: every one a distinct real run, played again by the server's workers.
    std::vector<std::string> replays = MakeReplayBatch(1500);
    std::printf(
        "\n| verified submissions (distinct runs of %.0f ticks on average) | workers | rate | p50 | p99 | "
        "failed | unanswered | goal |\n",
        ReplayBatchMeanTicks());
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (int cores : {1, 4}) {
        std::string data = work + "/submit-" + std::to_string(cores);
        std::filesystem::remove_all(data);
        std::vector<int> serverCpus(cpus.begin(), cpus.begin() + cores);
        auto server = StartServer({"--data-dir", data}, serverCpus, cores);
        Pin(loadCpus);
        std::vector<std::string> tokens = SignUpMany(server->Port(), 64);
        // Each replay once: a replay sent again is answered from the store without being played.
        LoadFigures submit = RunLoad(
            server->Port(), 64, 0, 60.0,
            [&](uint64_t i) {
                const std::string& replay = replays[i % replays.size()];
                return "POST /v1/runs HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                       tokens[i % tokens.size()] +
                       "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(replay.size()) +
                       "\r\n\r\n" + replay;
            },
            replays.size());
        Row("POST /v1/runs, 64 connections", cores, submit, ">= 300/s per core");
        Pin(cpus);
    }

    if (cpus.size() >= 9) {
        RankQueryAtTenMillion(work + "/redis-rank-10m", cpus[8]);
    }
    VerifierScalings(work, cpus);

    // One worker playing the bot's runs of the checked-in corpus (60 to 90 points, as players score).
    {
        std::ifstream corpus(std::string(BLOCKHOP_SOURCE_ROOT) + "/tests/game/replay/corpus.txt");
        std::string codes = work + "/corpus-codes.txt";
        std::ofstream out(codes);
        std::string line;
        int runs = 0;
        while (std::getline(corpus, line)) {
            if (!line.empty() && line[0] != '#') {
                for (int copy = 0; copy < 5; ++copy) {
                    out << line.substr(line.rfind(' ') + 1) << "\n";
                    ++runs;
                }
            }
        }
        out.close();
        Pin({cpus[0]});
        auto start = BenchClock::now();
        std::string command =
            std::string(BLOCKHOP_SERVER_BINARY) + " verify-worker < " + codes + " > /dev/null";
        int status = std::system(command.c_str());
        double seconds = Since(start);
        Pin(cpus);
        std::printf(
            "| one worker on the corpus's bot runs (%d runs) | 1 | %.1f /s | %.1f ms a run | | | | exit %d "
            "|\n",
            runs, runs / seconds, seconds * 1000 / runs, status);
    }
    return 0;
}

/*
 * Turns the command line into one of four modes and their failures into exit codes: 2 for a bad
 * command line, 1 for something that would not start. ServerMain splits off `verify-worker` first;
 * otherwise ParseArgs fills one Options, which Seed, Verify or Serve then reads. Serve and Verify
 * both set up a VerifyPool whose command is this same program in `verify-worker` mode. Serve
 * builds from the bottom up (storage, pool, verifiers, Api, HTTP server), and later objects are
 * handed earlier ones by reference or pointer, so the order of building and of tearing down
 * matters.
 */
#include "server/app/ServerMain.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "server/api/Api.h"
#include "server/api/Periods.h"
#include "server/api/PoolRunVerifier.h"
#include "server/auth/Secrets.h"
#include "server/http/HttpServer.h"
#include "server/queue/QueueRunVerifier.h"
#include "server/queue/StreamVerifier.h"
#include "server/store/RedisStorage.h"
#include "server/store/SqliteStorage.h"
#include "server/verify/VerifyPool.h"
#include "server/web/StaticSite.h"
#include "server/worker/VerifyWorker.h"

namespace server {

namespace {

// 8 * 1024 = 8192, the limit that `verify-worker` mode passes to RunVerifyWorker.
constexpr int kMaxReplayLine = 8 * 1024;

// Goes to stdout with exit code 0 for `--help`, and to stderr behind the error when the arguments
// are refused.
const char* kUsage = R"(usage:
  blockhop-server (--data-dir DIR | --redis redis://HOST:PORT[/DB]) [--listen 127.0.0.1:8080] [--web DIR] [--tls-cert F --tls-key F]
                  [--threads N] [--verifiers N] [--queue N] [--verify-timeout-ms N]
                  [--session-seconds N] [--rate-player R] [--rate-address R] [--log-requests]
                  [--verify-wait-ms N] [--claim-after-ms N]
  blockhop-server verifier --redis redis://HOST:PORT[/DB] [--verifiers N] [--verify-timeout-ms N] [--claim-after-ms N]
  blockhop-server verify-worker
  blockhop-server seed (--data-dir DIR | --redis URL) --players N
)";

// Zero in `threads`, `queue` and `claimAfterMs`, and -1 in `verifiers`, mean that no choice was
// made. The real value is worked out where it is used (PoolSettings, StreamSettings, Serve),
// because it depends on the cores, the workers or another option.
struct Options {
    std::string dataDir;
    std::string redis;
    std::string listen = "127.0.0.1:8080";
    std::string web;
    std::string tlsCert;
    std::string tlsKey;
    int threads = 0;
    int verifiers = -1;  ///< -1: one per core; with Redis, 0 leaves verifying to verifier processes
    int queue = 0;
    int verifyTimeoutMs = 10000;
    int verifyWaitMs = 8000;
    int claimAfterMs = 0;  ///< 0: four times the job timeout and a little more
    int64_t players = 0;
    ApiSettings api;
};

// The whole text has to be a number: "12x" stops at the x and fails, and empty text fails because
// `end` stays at the start. Negative values are refused, and so is NaN, since its comparison with
// 0 is false. Forms that strtod knows, such as "1e3", pass.
bool ParseNumber(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end && *end == '\0' && end != text && value >= 0;
}

// One parser serves all the modes, so an option that a mode does not read, such as `--threads`
// with `seed`, is accepted and has no effect. `first` skips the program name and, if there is one,
// the mode word. A repeated option keeps its last value. After a false return `options` may be
// half filled; the caller drops it.
bool ParseArgs(int argc, char** argv, int first, Options& options, std::string& error) {
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the argument after the option and moves `i` onto it, so the loop's own ++i then
        // steps past both.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // `out` is written by ParseNumber even when the text is refused, so callers must return on
        // false before using it.
        auto number = [&](double& out) {
            std::string text;
            if (!value(text)) {
                return false;
            }
            if (!ParseNumber(text.c_str(), out)) {
                error = arg + " needs a number, not " + text;
                return false;
            }
            return true;
        };
        double n = 0;
        if (arg == "--data-dir") {
            if (!value(options.dataDir))
                return false;
        } else if (arg == "--redis") {
            if (!value(options.redis))
                return false;
        } else if (arg == "--listen") {
            if (!value(options.listen))
                return false;
        } else if (arg == "--web") {
            if (!value(options.web))
                return false;
        } else if (arg == "--tls-cert") {
            if (!value(options.tlsCert))
                return false;
        } else if (arg == "--tls-key") {
            if (!value(options.tlsKey))
                return false;
        } else if (arg == "--threads") {
            if (!number(n))
                return false;
            // The cast drops the fraction: 2.9 gives 2. The other whole-number options work the
            // same way.
            options.threads = int(n);
        } else if (arg == "--verifiers") {
            if (!number(n))
                return false;
            options.verifiers = int(n);
        } else if (arg == "--queue") {
            if (!number(n))
                return false;
            options.queue = int(n);
        } else if (arg == "--verify-timeout-ms") {
            if (!number(n))
                return false;
            options.verifyTimeoutMs = int(n);
        } else if (arg == "--verify-wait-ms") {
            if (!number(n))
                return false;
            options.verifyWaitMs = std::max(1, int(n));
        } else if (arg == "--claim-after-ms") {
            if (!number(n))
                return false;
            // Raised to at least 1 because 0 in this field means "derive it from the job timeout":
            // an explicit 0 becomes 1 ms and does not bring back the derived value.
            options.claimAfterMs = std::max(1, int(n));
        } else if (arg == "--session-seconds") {
            if (!number(n))
                return false;
            options.api.sessionSeconds = int64_t(n);
        } else if (arg == "--rate-player") {
            if (!number(options.api.playerRunsPerSecond))
                return false;
            // The burst is 30 seconds' worth of the rate, so 2 per second allows 60. The floor of
            // 1 matters for slow rates: 0.01 per second would give 0.3, less than a single run.
            options.api.playerRunBurst = std::max(1.0, 30 * options.api.playerRunsPerSecond);
        } else if (arg == "--rate-address") {
            if (!number(options.api.addressPerSecond))
                return false;
            // Three seconds' worth here, with the same floor: 5 per second allows 15.
            options.api.addressBurst = std::max(1.0, 3 * options.api.addressPerSecond);
        } else if (arg == "--clock-offset") {
            // For tests of the day and week boards: the server's clock, moved.
            std::string text;
            if (!value(text))
                return false;
            // Read with atoll and not through `number`, because an offset may be negative and
            // ParseNumber refuses that. Text that is no number counts as 0.
            options.api.clockOffsetSeconds = std::atoll(text.c_str());
        } else if (arg == "--log-requests") {
            options.api.logRequests = true;
        } else if (arg == "--players") {
            if (!number(n))
                return false;
            options.players = int64_t(n);
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // Checked after the loop so that the order of the options does not matter. Giving both is
    // accepted, and Redis then wins in Seed and Serve.
    if (options.dataDir.empty() && options.redis.empty()) {
        error = "--data-dir or --redis is required";
        return false;
    }
    // True when exactly one of the two is empty. Later code can therefore test the certificate
    // alone to know whether TLS is on.
    if (options.tlsCert.empty() != options.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return false;
    }
    return true;
}

// Splits at the last colon because an IPv6 address has colons of its own: "[::1]:8080" gives
// "[::1]" and "8080". `http` is written only when both parts are good.
bool SplitListen(const std::string& listen, HttpServerSettings& http, std::string& error) {
    size_t colon = listen.rfind(':');
    if (colon == std::string::npos) {
        error = "--listen takes ADDRESS:PORT, not " + listen;
        return false;
    }
    std::string address = listen.substr(0, colon);
    // The brackets belong to the ADDRESS:PORT notation and not to the address, so "[::1]" is
    // passed on as "::1".
    if (address.size() > 2 && address.front() == '[' && address.back() == ']') {
        address = address.substr(1, address.size() - 2);
    }
    unsigned port = 0;
    auto text = std::string_view(listen).substr(colon + 1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    // Three checks: no digits or a value too big for `unsigned` sets `ec`, "80x" leaves `end`
    // short of the text's end, and 70000 parses but is beyond a port's range. Port 0 passes and
    // lets the system pick a free one.
    if (ec != std::errc() || end != text.data() + text.size() || port > 65535) {
        error = "bad port in --listen " + listen;
        return false;
    }
    http.address = address;
    http.port = uint16_t(port);
    return true;
}

// The path of the running program, used to start it again as a worker. argv[0] may be a bare name
// found through PATH or relative to another folder, so it serves only when the /proc link cannot
// be read.
std::string SelfPath(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : self.string();
}

// Fills the three "leaderboard_score" boards with made-up players. Exactly one of the two storage
// pointers is set once the opening has succeeded, and the later branches on `redis` rely on that.
int Seed(const Options& options) {
    std::string error;
    std::unique_ptr<SqliteStorage> sqlite;
    std::unique_ptr<RedisStorage> redis;
    if (!options.redis.empty()) {
        auto address = ParseRedisUrl(options.redis, error);
        if (!address) {
            std::cerr << "blockhop-server: " << error << "\n";
            return 2;
        }
        redis = RedisStorage::Open(*address, error);
    } else {
        sqlite = SqliteStorage::Open(options.dataDir, error);
    }
    if (!sqlite && !redis) {
        std::cerr << "blockhop-server: " << error << "\n";
        return 1;
    }
    // Read once, so that all batches land on the same day and week boards even if midnight passes
    // during a long run.
    int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::vector<BoardKey> boards = {{"leaderboard_score", Span::Day, DayPeriod(now)},
                                    {"leaderboard_score", Span::Week, WeekPeriod(now)},
                                    {"leaderboard_score", Span::All, "all"}};
    // The fixed seed repeats the same scores on each run of the same build, while the ids from
    // NewId differ. A score is 0 to 59, and about one player in a hundred gets up to 399 more, so
    // the highest possible is 59 + 399 = 458.
    std::mt19937_64 random(12345);
    const int64_t batch = 50000;
    // Batches bound the memory used: 120000 players go in as 50000, 50000 and 20000. With no
    // `--players` the loop does not run and nothing is written.
    for (int64_t done = 0; done < options.players; done += batch) {
        std::vector<PlayerInfo> players;
        std::vector<int> scores;
        for (int64_t i = done; i < std::min(options.players, done + batch); ++i) {
            PlayerInfo player;
            player.id = NewId();
            player.name = "seed" + std::to_string(i);
            players.push_back(player);
            // Scores spread like a real board's: many low, few high.
            scores.push_back(
                int(std::min<uint64_t>(500, random() % 60 + (random() % 100 == 0 ? random() % 400 : 0))));
        }
        if (redis) {
            redis->SeedPlayers(players, scores, boards, now);
        } else {
            sqlite->SeedPlayers(players, scores, boards, now);
        }
    }
    std::cout << "blockhop-server: seeded " << options.players << " players in "
              << (redis ? options.redis : options.dataDir) << "\n";
    return 0;
}

// Every open connection holds a descriptor: take all the system allows, not the default soft limit.
void RaiseDescriptorLimit() {
    // Best effort: if either call fails, the server goes on with the limit it had.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Shared by Serve and Verify. The command leads back into ServerMain, whose first branch runs the
// worker. Without `--queue` the capacity is 32 jobs per worker, so 8 workers give 256.
VerifyPoolSettings PoolSettings(const Options& options, const char* argv0, int workers) {
    VerifyPoolSettings pool;
    pool.command = {SelfPath(argv0), "verify-worker"};
    pool.workers = workers;
    pool.queueCapacity = options.queue > 0 ? size_t(options.queue) : size_t(pool.workers) * 32;
    pool.jobTimeout = std::chrono::milliseconds(options.verifyTimeoutMs);
    return pool;
}

StreamVerifierSettings StreamSettings(const Options& options, const RedisAddress& address,
                                      const std::string& consumer, int workers) {
    StreamVerifierSettings stream;
    stream.address = address;
    stream.consumer = consumer;
    // Two jobs in hand per worker: one plays while the other waits on Redis (its commit and the next read).
    stream.threads = 2 * workers;
    // Without `--claim-after-ms` the wait is twice the job timeout plus 5 seconds: the default
    // 10000 ms gives 2 * 10000 + 5000 = 25000 ms. It grows with the timeout, so a job that is
    // merely slow is not claimed while its worker may still finish it.
    stream.claimAfter = std::chrono::milliseconds(
        options.claimAfterMs > 0 ? options.claimAfterMs : 2 * options.verifyTimeoutMs + 5000);
    return stream;
}

// `blockhop-server verifier`: takes jobs from the Redis stream until SIGINT or SIGTERM, then finishes
// the jobs in hand.
int Verify(const Options& options, const char* argv0) {
    std::string error;
    if (options.redis.empty()) {
        std::cerr << "blockhop-server: verifier needs --redis\n" << kUsage;
        return 2;
    }
    auto address = ParseRedisUrl(options.redis, error);
    if (!address) {
        std::cerr << "blockhop-server: " << error << "\n";
        return 2;
    }
    auto storage = RedisStorage::Open(*address, error);
    if (!storage) {
        std::cerr << "blockhop-server: " << error << "\n";
        return 1;
    }
    // Every thread started from here on leaves the stop signals to this one.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // New threads inherit the signal mask, so this has to come before the pool and the verifier
    // start theirs. sigwait below also needs the signals blocked; otherwise their default action
    // would end the process with jobs in hand.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    int workers =
        options.verifiers > 0 ? options.verifiers : int(std::max(1u, std::thread::hardware_concurrency()));
    // Declared outside the block that holds the verifier, so that the verifier is destroyed first,
    // while the pool and the storage it was given still exist.
    VerifyPool pool(PoolSettings(options, argv0, workers));
    {
        // The random id gives each process its own consumer name, so several verifiers can serve
        // one stream.
        std::string name = "verifier-" + IdText(NewId());
        StreamVerifier verifier(StreamSettings(options, *address, name, workers), pool, *storage);
        std::printf("blockhop-server: verifying for %s with %d workers as %s\n", options.redis.c_str(),
                    workers, name.c_str());
        std::fflush(stdout);
        int signal = 0;
        // This thread does nothing but wait here; leaving the block then destroys the verifier,
        // and "stopped" is printed after that.
        sigwait(&stop, &signal);
    }
    std::printf("blockhop-server: stopped\n");
    return 0;
}

int Serve(const Options& options, const char* argv0) {
    // Done first, before the storage and the sockets start to take descriptors.
    RaiseDescriptorLimit();
    std::string error;
    HttpServerSettings http;
    if (!SplitListen(options.listen, http, error)) {
        std::cerr << "blockhop-server: " << error << "\n";
        return 2;
    }
    int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    http.threads = options.threads > 0 ? options.threads : cores;
    http.tlsCertFile = options.tlsCert;
    http.tlsKeyFile = options.tlsKey;

    // With Redis everything shared lives there and the data folder is not used.
    std::unique_ptr<Storage> storage;
    if (!options.redis.empty()) {
        auto address = ParseRedisUrl(options.redis, error);
        if (!address) {
            std::cerr << "blockhop-server: " << error << "\n";
            return 2;
        }
        storage = RedisStorage::Open(*address, error);
    } else {
        storage = SqliteStorage::Open(options.dataDir, error);
    }
    if (!storage) {
        std::cerr << "blockhop-server: " << error << "\n";
        return 1;
    }
    std::unique_ptr<StaticSite> site;
    if (!options.web.empty()) {
        site = StaticSite::Open(options.web, error);
        if (!site) {
            std::cerr << "blockhop-server: --web: " << error << "\n";
            return 1;
        }
    }
    // Without Redis, or with it and no word otherwise, the server verifies on its own workers; with
    // Redis every run goes through the shared queue, which this server's workers serve beside any
    // verifier processes (`--verifiers 0`: only those).
    bool shared = !options.redis.empty();
    // `--verifiers 6` gives 6, and 0 gives 0 with Redis. Without Redis 0 counts as one per core,
    // as does leaving the option out, so the server that has to verify for itself has a pool and
    // `*pool` below is valid.
    int workers = options.verifiers > 0 ? options.verifiers : options.verifiers == 0 && shared ? 0 : cores;
    std::unique_ptr<VerifyPool> pool;
    if (workers > 0) {
        pool = std::make_unique<VerifyPool>(PoolSettings(options, argv0, workers));
    }
    std::unique_ptr<RunVerifier> verifier;
    std::unique_ptr<StreamVerifier> ownVerifier;
    if (shared) {
        QueueRunVerifierSettings queue;
        // Dereferenced unchecked: the same text was parsed above, and Serve has returned if that
        // failed.
        queue.address = *ParseRedisUrl(options.redis, error);
        queue.server = IdText(NewId());
        queue.capacity = options.queue > 0 ? size_t(options.queue) : queue.capacity;
        queue.wait = std::chrono::milliseconds(options.verifyWaitMs);
        // Null when `--verifiers 0` leaves the work to other processes.
        queue.localPool = pool.get();
        verifier = std::make_unique<QueueRunVerifier>(queue);
        if (pool) {
            // The server joins the stream as one more consumer. The "server-" prefix keeps its
            // name apart from the "verifier-" names that Verify makes.
            ownVerifier = std::make_unique<StreamVerifier>(
                StreamSettings(options, queue.address, "server-" + queue.server, workers), *pool, *storage);
        }
    } else {
        verifier = std::make_unique<PoolRunVerifier>(*pool, *storage);
    }

    Api api(options.api, *storage, *verifier, site.get());
    // Comes before HttpServer::Start, so the boards are warmed before the first request can
    // arrive.
    api.WarmBoards();
    auto server = HttpServer::Start(http, api, error);
    if (!server) {
        std::cerr << "blockhop-server: " << error << "\n";
        return 1;
    }
    // Prints the port really bound, which differs from the one asked for when that was 0. The
    // flush matters when stdout is a pipe or a file: the line would otherwise sit in the buffer
    // for as long as the server runs.
    std::printf("blockhop-server: listening on %s://%s:%u\n", options.tlsCert.empty() ? "http" : "https",
                http.address.c_str(), unsigned(server->Port()));
    std::fflush(stdout);
    server->RunUntilStopped();
    // The verifiers go before the Api their last answers call into.
    ownVerifier.reset();
    verifier.reset();
    pool.reset();
    std::printf("blockhop-server: stopped\n");
    return 0;
}

}  // namespace

int ServerMain(int argc, char** argv) {
    // Tested before all else: a worker child needs neither libsodium nor the options.
    if (argc >= 2 && std::strcmp(argv[1], "verify-worker") == 0) {
        return RunVerifyWorker(kMaxReplayLine);
    }
    // Has to come before Seed, Verify and Serve, which draw ids through NewId.
    if (!InitSecrets()) {
        std::cerr << "blockhop-server: libsodium could not start\n";
        return 1;
    }
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kUsage;
        return 0;
    }
    bool seed = argc >= 2 && std::strcmp(argv[1], "seed") == 0;
    bool verifier = argc >= 2 && std::strcmp(argv[1], "verifier") == 0;
    Options options;
    std::string error;
    // Options start at index 2 behind a mode word and at 1 when serving, which has none.
    if (!ParseArgs(argc, argv, seed || verifier ? 2 : 1, options, error)) {
        std::cerr << "blockhop-server: " << error << "\n" << kUsage;
        return 2;
    }
    return seed ? Seed(options) : verifier ? Verify(options, argv[0]) : Serve(options, argv[0]);
}

}  // namespace server

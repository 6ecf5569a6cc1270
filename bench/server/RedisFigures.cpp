/*
 * Prints Markdown table rows on how the server's Redis side performs: the loading and memory of a
 * seeded board, rank lookups among ten million players, and the submission rate as the verifying
 * processes double from one to eight. The seeded board is kept on disk and handed to the caller
 * still running, while the other two measurements start from empty folders and delete them on
 * completion. Processes come from the bench's child wrappers and submissions from its load
 * generator, with separate CPUs for load, Redis and server.
 */
#include "bench/server/RedisFigures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "bench/server/LoadClient.h"
#include "bench/server/ReplayBatch.h"
#include "server/store/RankBoard.h"

namespace {

constexpr int64_t kTenMillion = 10000000;

// KEYS: board. ARGV: first member, count. Members are 16 hex digits, scores folded as the server does.
constexpr const char* kRankLoader = R"lua(
local first, count = tonumber(ARGV[1]), tonumber(ARGV[2])
local batch = {}
for i = first, first + count - 1 do
  batch[#batch + 1] = string.format('%.0f', ((i * 7919) % 500) * 4294967296 + (4294967295 - i))
  batch[#batch + 1] = string.format('%016x', i)
  if #batch >= 1000 then
    redis.call('ZADD', KEYS[1], unpack(batch))
    batch = {}
  end
end
if #batch > 0 then redis.call('ZADD', KEYS[1], unpack(batch)) end
return count
)lua";

// Sixteen hex digits and the terminator fill the 17 bytes exactly; 255 gives "00000000000000ff".
// The format must match the one in the Lua loader, or ZREVRANK would find no such member.
std::string Member(int64_t i) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(i));
    return text;
}

// There is no "Connection: close" header, so under HTTP/1.1 the connection stays open for the load
// generator's next request.
std::string Post(const std::string& token, const std::string& replay) {
    return "POST /v1/runs HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(replay.size()) + "\r\n\r\n" +
           replay;
}

}  // namespace

// The "seeded" marker is written only after seeding has succeeded, so a folder from an interrupted
// attempt is wiped and filled again. A marked folder is reused whatever `players` says, so a
// different count needs a different folder. Returns null when Redis does not start or seeding
// fails.
std::unique_ptr<BenchRedis> RedisBoard(const std::string& folder, int cpu, int64_t players) {
    bool seeded = std::filesystem::exists(folder + "/seeded");
    if (!seeded) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    auto start = BenchClock::now();
    // Durable, because a later run has to load the board from these files.
    auto redis = std::make_unique<BenchRedis>(folder, cpu, true);
    if (redis->Port() == 0) {
        std::printf("server bench: redis-server did not start in %s\n", folder.c_str());
        return nullptr;
    }
    if (seeded) {
        std::printf("| Redis: loaded its files with %lld players | | %.2f s | | | | | |\n",
                    static_cast<long long>(players), Since(start));
    } else {
        // Restarts the clock so that the seeding figure leaves out the start of Redis.
        start = BenchClock::now();
        std::string command = std::string(BLOCKHOP_SERVER_BINARY) + " seed --redis " + redis->Url() +
                              " --players " + std::to_string(players) + " >/dev/null";
        if (std::system(command.c_str()) != 0) {
            std::printf("server bench: seeding Redis failed\n");
            return nullptr;
        }
        std::ofstream(folder + "/seeded") << "";
        std::printf("| Redis: seeded %lld players (pipelined) | | %.1f s | | | | | |\n",
                    static_cast<long long>(players), Since(start));
    }
    std::printf("| Redis: memory per player (player hash, 3 boards, record entries) | | %.0f B | | | | | |\n",
                double(redis->UsedMemory()) / double(players));
    return redis;
}

void RankQueryAtTenMillion(const std::string& folder, int redisCpu) {
    // The fixed seed makes every run ask for the same players, and both stores get the same list.
    // Adding 1 moves the remainders 0 to 9,999,999 onto the player numbers 1 to 10,000,000.
    std::mt19937_64 random(11);
    std::vector<int64_t> asked;
    for (int q = 0; q < 20000; ++q) {
        asked.push_back(int64_t(random() % kTenMillion) + 1);
    }
    std::printf("\n| rank query, 10,000,000 players | load | each | p99 | memory |\n|---|---|---|---|---|\n");
    {
        auto start = BenchClock::now();
        server::RankBoard ranks;
        for (int64_t i = 1; i <= kTenMillion; ++i) {
            ranks.Put({uint64_t(i), int((i * 7919) % 500), i, uint64_t(i)});
        }
        double load = Since(start);
        start = BenchClock::now();
        int64_t sum = 0;
        for (int64_t player : asked) {
            sum += ranks.RankOf(uint64_t(player));
        }
        double each = Since(start) / double(asked.size());
        // Printing a value derived from `sum` keeps the compiler from dropping the lookups as
        // unused work.
        std::printf("| SQLite server's in-memory ranks (RankBoard) | %.1f s | %.2f us | | (%lld) |\n", load,
                    each * 1e6, static_cast<long long>(sum % 7));
    }
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        // Only read: no append-only file to fill with ten million members.
        BenchRedis redis(folder, redisCpu, false);
        if (redis.Port() == 0) {
            std::printf("server bench: redis-server did not start in %s\n", folder.c_str());
            return;
        }
        // Taken while the board is empty, so that the memory figure covers only what the load
        // adds.
        long long before = redis.UsedMemory();
        auto start = BenchClock::now();
        const int64_t chunk = 200000;
        // Fifty scripts of 200,000 members each, so that no single reply has to wait for the whole
        // load. The script folds score and player number into one value: player 1 has 7919 % 500 =
        // 419 and gets 419 * 4294967296 + 4294967294. Among equal scores the lower number
        // therefore ranks higher, and the values are small enough for a double to hold exactly.
        for (int64_t first = 1; first <= kTenMillion; first += chunk) {
            redis.Command({"EVAL", kRankLoader, "1", "bh:board:leaderboard_score/all/all",
                           std::to_string(first), std::to_string(chunk)});
        }
        double load = Since(start);
        long long bytes = redis.UsedMemory() - before;
        std::vector<std::string> members;
        for (int64_t player : asked) {
            members.push_back(Member(player));
        }
        auto [mean, p99] = redis.RankTimes("bh:board:leaderboard_score/all/all", members);
        std::printf(
            "| Redis ZREVRANK, one connection (round trip included) | %.1f s (Lua) | %.1f us | %.1f us | "
            "%.0f MB, %.0f B a player |\n",
            load, mean * 1e6, p99 * 1e6, double(bytes) / 1e6, double(bytes) / double(kTenMillion));
    }
    // The block above has ended, so its Redis is already stopped when the folder is deleted.
    std::filesystem::remove_all(folder);
}

void VerifierScaling(const std::string& work, const std::vector<int>& cpus,
                     const std::vector<std::string>& replays, const std::string& what) {
    // Entries 0 to 7 are for verifying, 8 to 11 for the server, 12 for Redis, and 13 and 14 for
    // the load.
    if (cpus.size() < 15) {
        std::printf("server bench: the verifiers' table needs 15 CPUs, has %zu\n", cpus.size());
        return;
    }
    std::vector<int> serverCpus = {cpus[8], cpus[9], cpus[10], cpus[11]};
    int redisCpu = cpus[12];
    std::vector<int> loadCpus = {cpus[13], cpus[14]};
    // Read before the first Pin below, which would narrow the answer.
    std::vector<int> all = AllowedCpus();
    std::printf(
        "\n| verified submissions, 64 connections, %zu %s | store | verifying processes | rate | "
        "to the step before | of linear | p50 | p99 | failed | unanswered "
        "|\n|---|---|---|---|---|---|---|---|---|---|\n",
        replays.size(), what.c_str());
    for (const char* store : {"SQLite", "Redis"}) {
        double last = 0;
        for (int count : {1, 2, 4, 8}) {
            std::string folder = work + "/scaling-" + store + "-" + std::to_string(count);
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            std::vector<int> verifyCpus(cpus.begin(), cpus.begin() + count);
            std::unique_ptr<BenchRedis> redis;
            std::unique_ptr<BenchChild> server;
            std::vector<std::unique_ptr<BenchChild>> verifiers;
            std::string n = std::to_string(count);
            std::vector<std::string> args = {
                BLOCKHOP_SERVER_BINARY, "--listen", "127.0.0.1:0", "--threads", "4", "--rate-address", "0",
                "--rate-player",        "0",        "--queue",     "100000"};
            if (std::string(store) == "SQLite") {
                // The server's own workers on the verifying cores, its HTTP threads beside them.
                std::vector<int> pinned = verifyCpus;
                pinned.insert(pinned.end(), serverCpus.begin(), serverCpus.end());
                args.insert(args.end(), {"--data-dir", folder, "--verifiers", n});
                server = std::make_unique<BenchChild>(args, pinned);
            } else {
                redis = std::make_unique<BenchRedis>(folder, redisCpu, true);
                args.insert(args.end(), {"--redis", redis->Url(), "--verifiers", "0"});
                server = std::make_unique<BenchChild>(args, serverCpus);
                for (int cpu : verifyCpus) {
                    // Each constructor returns after the verifier's first output line or its time
                    // limit, so the verifiers are started one after another, ahead of the load.
                    verifiers.push_back(std::make_unique<BenchChild>(
                        std::vector<std::string>{BLOCKHOP_SERVER_BINARY, "verifier", "--redis", redis->Url(),
                                                 "--verifiers", "1"},
                        std::vector<int>{cpu}));
                }
            }
            if (server->Port() == 0) {
                std::printf("server bench: the %s server did not start\n", store);
                return;
            }
            // The load threads are created by this thread and inherit its mask, so it has to be
            // pinned before RunLoad starts them.
            Pin(loadCpus);
            std::vector<std::string> tokens = SignUpMany(server->Port(), 64);
            long long before = redis ? redis->UsedMemory() : 0;
            // The request limit equals the number of replays, so each is submitted at most once,
            // while the 64 tokens are reused in turn. The run ends after 12 seconds even if some
            // replays have not been sent.
            LoadFigures f = RunLoad(
                server->Port(), 64, 0, 12.0,
                [&](uint64_t i) { return Post(tokens[i % tokens.size()], replays[i % replays.size()]); },
                replays.size());
            Pin(all);
            double rate = f.PerSecond();
            char step[32] = "", linear[32] = "";
            if (last > 0) {
                std::snprintf(step, sizeof step, "x%.2f", rate / last);
                // The process count doubles at each step, so a perfect step is a ratio of 2: going
                // from 100 to 180 a second prints x1.80 and 0.90. Both cells stay blank in a
                // store's first row.
                std::snprintf(linear, sizeof linear, "%.2f", rate / last / 2);
            }
            // Unanswered: still in flight when the window closed on runs not all sent.
            std::printf("| POST /v1/runs | %s | %d | %.0f /s | %s | %s | %.1f ms | %.1f ms | %llu | %llu |\n",
                        store, count, rate, step, linear, f.p50 * 1000, f.p99 * 1000,
                        static_cast<unsigned long long>(f.failed),
                        static_cast<unsigned long long>(f.unanswered));
            std::fflush(stdout);
            // Measured only at the largest count, as the growth in memory since sign-up divided by
            // the completed runs; the check on `completed` avoids dividing by zero.
            if (redis && count == 8 && f.completed > 0) {
                double perRun = double(redis->UsedMemory() - before) / double(f.completed);
                std::printf(
                    "| Redis: memory per stored run (%llu runs: run hash with its replay, 3 boards) | | | "
                    "%.0f B | | | | | | |\n",
                    static_cast<unsigned long long>(f.completed), perRun);
            }
            last = rate;
            // The verifiers and the server use Redis, so they are stopped before it, and the
            // folder goes only when no process is left working in it.
            verifiers.clear();
            server.reset();
            redis.reset();
            std::filesystem::remove_all(folder);
        }
    }
}

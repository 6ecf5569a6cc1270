#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/json/Json.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/RedisProcess.h"
#include "tests/support/ReplayMaker.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/UniqueTempFolder.h"

namespace {

std::string Member(const HttpReply& reply, const char* name) {
    std::string reason;
    auto value = server::ParseJson(reply.body, reason);
    const server::JsonValue* member = value ? value->Find(name) : nullptr;
    return member && member->type == server::JsonValue::Type::String ? member->stringValue : std::string();
}

// A real redis-server in a folder of its own and blockhop-server processes sharing it.
struct RedisServers : ::testing::Test {
    std::filesystem::path folder = UniqueTempFolder("redis_servers_");
    std::unique_ptr<RedisProcess> redis;
    std::vector<std::unique_ptr<ServerProcess>> servers;

    void SetUp() override { StartRedis(0); }
    void TearDown() override {
        servers.clear();
        redis.reset();
        std::filesystem::remove_all(folder);
    }
    void StartRedis(int port) {
        std::filesystem::create_directories(folder / "redis");
        redis = std::make_unique<RedisProcess>((folder / "redis").string(), port);
        ASSERT_NE(redis->Port(), 0) << "redis-server did not start";
    }
    int StartServer(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--redis", redis->Url()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string name = "server" + std::to_string(servers.size());
        servers.push_back(std::make_unique<ServerProcess>((folder / name).string(), args));
        EXPECT_NE(servers.back()->Port(), 0) << servers.back()->Errors();
        return servers.back()->Port();
    }
    struct Account {
        std::string player, secret;
    };
    static Account SignUp(int port, const std::string& name) {
        HttpReply created = HttpCall(port, "POST", "/v1/players", "{\"name\":\"" + name + "\"}");
        EXPECT_EQ(created.status, 201) << created.body;
        return {Member(created, "player"), Member(created, "secret")};
    }
    static HttpReply SignIn(int port, const Account& account) {
        return HttpCall(port, "POST", "/v1/sessions",
                        "{\"player\":\"" + account.player + "\",\"secret\":\"" + account.secret + "\"}");
    }
    static std::string Token(int port, const std::string& name) {
        return Member(SignIn(port, SignUp(port, name)), "token");
    }
    static HttpReply Submit(int port, const std::string& token, const std::string& code) {
        return HttpCall(port, "POST", "/v1/runs", code, {"Authorization: Bearer " + token});
    }

    // Four bots send `runs` through `ports` (bot t's i-th through ports[(t + i) % size]) until each is
    // acknowledged, moving to the next port when a server is gone or asks to come back later; `during`
    // runs once `after` runs are acknowledged. The run ids acknowledged, with their replay's index and
    // the statuses seen on the way.
    struct Sent {
        std::map<std::string, size_t> runs;
        std::map<int, int> statuses;
        std::vector<std::string> bots;  // each bot's player id
    };
    Sent SendAll(const std::vector<MadeReplay>& runs, const std::vector<int>& ports, size_t after,
                 const std::function<void()>& during) {
        Sent sent;
        std::vector<std::string> tokens;
        for (int t = 0; t < 4; ++t) {
            Account bot = SignUp(ports[0], "bot" + std::to_string(t));
            sent.bots.push_back(bot.player);
            tokens.push_back(Member(SignIn(ports[0], bot), "token"));
        }
        std::mutex mutex;
        std::atomic<size_t> next{0};
        std::vector<std::thread> senders;
        for (size_t t = 0; t < 4; ++t) {
            senders.emplace_back([&, t] {
                for (size_t i = next++; i < runs.size(); i = next++) {
                    for (size_t attempt = t + i; attempt < t + i + 200; ++attempt) {
                        HttpReply reply = Submit(ports[attempt % ports.size()], tokens[t], runs[i].code);
                        bool acknowledged = reply.status == 201 || reply.status == 200;
                        {
                            std::lock_guard lock(mutex);
                            ++sent.statuses[reply.status];
                            if (acknowledged) {
                                sent.runs[Member(reply, "run")] = i;
                            }
                        }
                        if (acknowledged) {
                            break;
                        }
                        if (reply.status == 503) {
                            EXPECT_GE(std::atoi(reply.Header("retry-after").c_str()), 1);
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                }
            });
        }
        for (int i = 0; i < 2000; ++i) {
            {
                std::lock_guard lock(mutex);
                if (sent.runs.size() >= after) {
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        during();
        for (auto& sender : senders) {
            sender.join();
        }
        return sent;
    }

    // Every run is stored once for its sender, each bot's record is its best run, and the board reads
    // the same through every server.
    void ExpectBoards(const std::vector<MadeReplay>& runs, const Sent& sent, const std::vector<int>& ports) {
        ASSERT_EQ(sent.runs.size(), runs.size());
        std::set<size_t> replays;
        for (const auto& [run, index] : sent.runs) {
            replays.insert(index);
            HttpReply stored = HttpCall(ports[0], "GET", "/v1/runs/" + run);
            EXPECT_EQ(stored.status, 200) << run;
            EXPECT_EQ(Member(stored, "replay"), runs[index].code);
        }
        EXPECT_EQ(replays.size(), runs.size());  // no replay got two run ids
        std::string board;
        for (int port : ports) {
            HttpReply page = HttpCall(port, "GET", "/v1/leaderboards/leaderboard_score?limit=10");
            EXPECT_EQ(page.status, 200);
            if (board.empty()) {
                board = page.body;
            }
            EXPECT_EQ(page.body, board) << port;
        }
        std::map<std::string, int> best;
        for (const auto& [run, index] : sent.runs) {
            std::string player = Member(HttpCall(ports[0], "GET", "/v1/runs/" + run), "player");
            best[player] = std::max(best[player], runs[index].score);
        }
        for (const auto& [player, score] : best) {
            HttpReply record =
                HttpCall(ports[0], "GET", "/v1/leaderboards/leaderboard_score/players/" + player);
            EXPECT_NE(record.body.find("\"score\":" + std::to_string(score) + ","), std::string::npos)
                << record.body;
        }
        EXPECT_NE(board.find("\"total\":" + std::to_string(best.size())), std::string::npos) << board;
    }
};

}  // namespace

TEST(RedisServer, RefusesToStartWithoutARedisToReach) {
    std::filesystem::path folder = UniqueTempFolder("redis_absent_");
    std::string nobody = std::to_string(FreeLoopbackPort());
    struct Case {
        std::string url;
        int exitStatus;
        std::string message;
    };
    const Case cases[] = {
        {"redis://127.0.0.1:" + nobody, 1, "cannot reach Redis at 127.0.0.1:" + nobody},
        {"http://127.0.0.1:" + nobody, 2, "--redis takes redis://HOST:PORT[/DB]"},
        {"redis://127.0.0.1:99999", 2, "bad port in --redis"},
        {"redis://127.0.0.1:" + nobody + "/x", 2, "bad database number in --redis"},
    };
    for (const Case& c : cases) {
        ServerProcess server((folder / "data").string(), {"--redis", c.url});
        EXPECT_EQ(server.Port(), 0) << c.url;
        // It exits by itself with its status; one stopped by the harness would report the signal.
        EXPECT_EQ(server.Stop(), c.exitStatus) << c.url;
        EXPECT_NE(server.Errors().find(c.message), std::string::npos) << server.Errors();
        std::filesystem::remove(folder / "data.stderr");
    }
    std::filesystem::remove_all(folder);
}

TEST_F(RedisServers, TwoServersShareThePlayersTheSessionsAndTheRateLimits) {
    int a = StartServer({"--rate-address", "2"});  // a burst of 6 for the address, across both
    int b = StartServer({"--rate-address", "2"});
    Account ann = SignUp(a, "Ann");
    HttpReply session = SignIn(b, ann);
    ASSERT_EQ(session.status, 200) << session.body;
    std::string token = Member(session, "token");
    HttpReply renamed = HttpCall(a, "PATCH", "/v1/players/" + ann.player, "{\"name\":\"Annie\"}",
                                 {"Authorization: Bearer " + token});
    EXPECT_EQ(renamed.status, 200) << renamed.body;
    EXPECT_EQ(SignIn(a, {ann.player, "not her secret at all, not even close to it"}).status, 401);

    // Two requests went through each server. Buckets of each process's own would let four more
    // through each; the shared one has two left for both.
    int limited = 0;
    for (int i = 0; i < 10; ++i) {
        limited += HttpCall(i % 2 ? a : b, "GET", "/v1/daily").status == 429;
    }
    EXPECT_GE(limited, 5);
}

TEST_F(RedisServers, ARedisKilledAndRestartedFromItsFilesLosesNothingItAcknowledged) {
    int a = StartServer();
    int b = StartServer();
    std::vector<Account> accounts;
    for (int i = 0; i < 5; ++i) {
        accounts.push_back(SignUp(i % 2 ? a : b, "p" + std::to_string(i)));
    }
    int port = redis->Port();
    redis->Kill();
    // Meanwhile each server answers at once that the store is away, and when to come back.
    for (int server : {a, b}) {
        HttpReply away = SignIn(server, accounts[0]);
        EXPECT_EQ(away.status, 503) << away.body;
        EXPECT_GE(std::atoi(away.Header("retry-after").c_str()), 1);
    }
    StartRedis(port);
    // Both servers find it again by themselves, with every player that was acknowledged.
    for (size_t i = 0; i < accounts.size(); ++i) {
        HttpReply back = SignIn(i % 2 ? b : a, accounts[i]);
        EXPECT_EQ(back.status, 200) << back.body;
    }
}

TEST_F(RedisServers, AServerKilledMidRequestLeavesTheRetryToTheOtherAndNothingDoubled) {
    std::vector<MadeReplay> runs = MakeReplays(80, 9000);
    ASSERT_EQ(runs.size(), 80u);
    int a = StartServer({"--verifiers", "2", "--rate-player", "0"});
    int b = StartServer({"--verifiers", "2", "--rate-player", "0"});
    Sent sent = SendAll(runs, {a, b}, 20, [&] { servers[0]->Kill(); });
    EXPECT_GT(sent.statuses[0], 0);  // some requests were cut off by the kill
    int c = StartServer({"--verifiers", "1"});
    ExpectBoards(runs, sent, {b, c});
}

TEST_F(RedisServers, ARedisKilledUnderLoadAndRestartedKeepsEveryAcknowledgedRun) {
    std::vector<MadeReplay> runs = MakeReplays(60, 11000);
    ASSERT_EQ(runs.size(), 60u);
    int a = StartServer({"--verifiers", "2", "--rate-player", "0"});
    int b = StartServer({"--verifiers", "2", "--rate-player", "0"});
    int port = redis->Port();
    Sent sent = SendAll(runs, {a, b}, 15, [&] {
        redis->Kill();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        StartRedis(port);
    });
    EXPECT_GT(sent.statuses[503], 0);  // the servers said when to come back while it was away
    EXPECT_EQ(sent.statuses[0], 0);    // and never left a client hanging
    ExpectBoards(runs, sent, {a, b});
}

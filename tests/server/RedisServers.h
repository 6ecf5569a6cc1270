#pragma once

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
#include "tests/support/VerifierProcess.h"

inline std::string Member(const HttpReply& reply, const char* name) {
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
    std::vector<std::unique_ptr<VerifierProcess>> verifiers;

    void SetUp() override { StartRedis(0); }
    void TearDown() override {
        verifiers.clear();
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
    // Verifier `index` (started again in its place when it exists), taking jobs from the stream.
    void StartVerifier(size_t index, const std::vector<std::string>& extra = {}) {
        if (verifiers.size() <= index) {
            verifiers.resize(index + 1);
        }
        verifiers[index].reset();
        std::string errors = (folder / ("verifier" + std::to_string(index) + ".stderr")).string();
        std::vector<std::string> args = {"--redis", redis->Url()};
        args.insert(args.end(), extra.begin(), extra.end());
        verifiers[index] = std::make_unique<VerifierProcess>(errors, args);
        EXPECT_TRUE(verifiers[index]->Ready()) << verifiers[index]->Errors();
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
    // acknowledged (for a minute at most), moving to the next port when a server is gone or asks to come back
    // later; `during` runs once `after` runs are acknowledged. With `released`, a bot sends run i only once
    // `released` exceeds i (so `during` can keep work coming for as long as it needs it). The run ids
    // acknowledged, with their replay's index and the statuses seen on the way.
    struct Sent {
        std::map<std::string, size_t> runs;
        std::map<int, int> statuses;
        std::vector<std::string> bots;  // each bot's player id
    };
    Sent SendAll(const std::vector<MadeReplay>& runs, const std::vector<int>& ports, size_t after,
                 const std::function<void()>& during, const std::atomic<size_t>* released = nullptr) {
        Sent sent;
        std::vector<std::string> tokens;
        for (int t = 0; t < 4; ++t) {
            Account bot = SignUp(ports[0], "bot" + std::to_string(t));
            sent.bots.push_back(bot.player);
            tokens.push_back(Member(SignIn(ports[0], bot), "token"));
        }
        std::mutex mutex;
        std::atomic<size_t> next{0};
        // However the servers fail, the bots give up in time (and the boards then show it).
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::vector<std::thread> senders;
        for (size_t t = 0; t < 4; ++t) {
            senders.emplace_back([&, t] {
                for (size_t i = next++; i < runs.size(); i = next++) {
                    while (released && *released <= i && std::chrono::steady_clock::now() < deadline) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                    for (size_t attempt = t + i;
                         attempt < t + i + 200 && std::chrono::steady_clock::now() < deadline; ++attempt) {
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
